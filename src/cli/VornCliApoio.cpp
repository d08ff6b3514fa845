#include "VornCliApoio.h"
#include "VornCliApoioPlataforma.h"

#include "VornParamsString.h"
#include "VornUtil.h"

#include <QCoreApplication>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

const char* const TabelaDeSaidas =
    "Exit codes:\n"
    "  0  done\n"
    "  1  error while running: a port that failed, a write error\n"
    "  2  usage error, also a configuration the tool refuses\n"
    "  3  the port could not be opened (simulate: created)\n"
    "  4  nothing found: read whose last reading is -9 (no answer, a read error), detect\n"
    "     without a candidate; the weight codes 0, -1, -2 and -10 are readings taken\n";

// Returns false when the help was shown, and the command should then end without doing its work. A
// parse error throws before the help option is looked at.
bool AnalisarComando(QCommandLineParser& parser, const QString& comando, const QStringList& argumentos,
                     const QString& detalhes) {
    const QCommandLineOption ajuda(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Show this help."));
    parser.addOption(ajuda);
    // Makes "-model" read as "--model" instead of a row of one-letter options; it has to be set
    // before parsing.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QString programa = QStringLiteral("vornbal ") + comando;
    // The parser takes the first entry for the program's name and skips it, so without `programa`
    // the first real argument would be lost.
    if (!parser.parse(QStringList{programa} + argumentos)) throw EUso(parser.errorText());
    if (parser.isSet(ajuda)) {
        // The parser names the running executable; the command line people type is
        // "vornbal COMMAND".
        QString texto = parser.helpText();
        const qsizetype fim = texto.indexOf(QLatin1Char('\n'));
        const QString primeira = texto.left(fim);
        const qsizetype opcoes = primeira.indexOf(QStringLiteral(" [options]"));
        texto = QStringLiteral("Usage: ") + programa + primeira.mid(opcoes) + texto.mid(fim);
        if (!detalhes.isEmpty()) texto += QLatin1Char('\n') + detalhes;
        texto += QLatin1Char('\n') + QLatin1String(TabelaDeSaidas);
        EscreverSaida(texto.toUtf8());
        return false;
    }
    return true;
}

QCommandLineOption OpcaoModelo() {
    return {QStringLiteral("model"), QStringLiteral("Scale model: enum name (balToledo) or ordinal 0-17."),
            QStringLiteral("MODEL")};
}

QList<QCommandLineOption> OpcoesPosicoes() {
    return {
        {QStringLiteral("pos-ini"), QStringLiteral("Weight field start (PosIni)."), QStringLiteral("N")},
        {QStringLiteral("pos-fim"), QStringLiteral("Weight field length (PosFim)."), QStringLiteral("N")}};
}

QCommandLineOption OpcaoSeparadorDecimal(const QString& descricao) {
    return {QStringLiteral("decimal-separator"), descricao, QStringLiteral("C")};
}

void SemArgumentos(const QCommandLineParser& parser) {
    if (!parser.positionalArguments().isEmpty())
        throw EUso(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
}

TVornBALModelo LerModelo(const QString& texto) {
    if (const auto modelo = ModeloDoNome(texto)) return *modelo;
    throw EUso(ModeloDesconhecido(texto));
}

bool RespondeAPedidos(TVornBALModelo modelo) {
    const TFichaModelo& ficha = FichaModelo(modelo);
    // A model that only listens, or has no request bytes, gives a caller nothing to send.
    return !ficha.SoEscuta && !ficha.Pedido.isEmpty();
}

QString Contagem(qsizetype quantos, const QString& singular, const QString& plural) {
    return QStringLiteral("%1 %2").arg(quantos).arg(quantos == 1 ? singular : plural);
}

void AvisarChavesDesconhecidas(const QString& params) {
    for (const QString& chave : ChavesDesconhecidas(params))
        EscreverErro(QStringLiteral("warning: unknown line setting '%1' (ignored)").arg(chave));
}

TVornBALModelo LerModeloObrigatorio(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("model"))) throw EUso(QStringLiteral("--model is required"));
    return LerModelo(parser.value(QStringLiteral("model")));
}

int LerInteiro(const QString& texto, const QString& nome, int minimo) {
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    // toInt also fails on empty text and on numbers beyond the range of int, so these end in the
    // same message as a value below `minimo`.
    if (!ok || valor < minimo)
        throw EUso(QStringLiteral("--%1 takes a whole number of at least %2, not '%3'")
                       .arg(nome)
                       .arg(minimo)
                       .arg(texto));
    return valor;
}

int LerInteiroOpcional(const QCommandLineParser& parser, const QString& nome, int minimo, int padrao) {
    // `padrao` is returned as it is, without a check against `minimo`.
    return LerInteiroSeDado(parser, nome, minimo).value_or(padrao);
}

std::optional<int> LerInteiroSeDado(const QCommandLineParser& parser, const QString& nome, int minimo) {
    if (!parser.isSet(nome)) return std::nullopt;
    // An absent option gives nothing, but one that is present with a bad value throws.
    return LerInteiro(parser.value(nome), nome, minimo);
}

std::optional<QByteArray> LerHex(const QString& texto) {
    QByteArray bytes;
    // Holds the first digit of a byte until the second arrives; -1 means between bytes. In "02
    // 1F", 0 and 2 give 2, then 1 and 15 give 1 * 16 + 15 = 31, while "0 2" is refused.
    int alto = -1;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        int valor = -1;
        if (u >= '0' && u <= '9')
            valor = u - '0';
        else if (u >= 'a' && u <= 'f')
            valor = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            valor = u - 'A' + 10;
        if (valor < 0) {
            // Separators only between bytes, never inside one.
            if (alto >= 0 || (u != ' ' && u != '\t' && u != ':' && u != '-')) return std::nullopt;
            continue;
        }
        if (alto < 0) {
            alto = valor;
        } else {
            bytes += char(alto * 16 + valor);
            alto = -1;
        }
    }
    // A digit is left without its partner. Empty text does not end here: it gives an empty array,
    // which differs from nullopt.
    if (alto >= 0) return std::nullopt;
    return bytes;
}

void AplicarSeparadorDecimal(const QCommandLineParser& parser) {
    const QString nome = QStringLiteral("decimal-separator");
    if (!parser.isSet(nome)) return;
    const QString valor = parser.value(nome);
    // An empty value or one of several characters becomes 0, which the first test below refuses.
    const char16_t c = valor.size() == 1 ? valor[0].unicode() : 0;
    if (c <= ' ' || c >= 127 || (c >= '0' && c <= '9') || c == '+' || c == '-')
        throw EUso(
            QStringLiteral("--decimal-separator takes one character other than a digit, a sign or a blank, "
                           "not '%1'")
                .arg(valor));
    // The current settings are fetched first so that storing them back changes the decimal mark
    // alone.
    TConfiguracaoRegional regional = ConfiguracaoRegional();
    regional.SeparadorDecimal = char(c);
    DefinirConfiguracaoRegional(regional);
}

QString NumeroC(double valor) {
    char buffer[64];
    // to_chars ignores the locale, so the mark is a point whatever the settings. Fifteen
    // significant digits hide binary noise: 0.1 + 0.2 gives 0.3. The longest such text is well
    // under 64 characters, so the call cannot run out of room.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

namespace {
[[noreturn]] void FalhaNaSaida() {
    const std::string mensagem = std::string("cannot write to standard output: ") + std::strerror(errno);
    // What could not be written is dropped, so the failure is reported once.
    DescartarSaidaPendente();
    std::clearerr(stdout);
    throw std::runtime_error(mensagem);
}
} // namespace

void EscreverSaida(const QByteArray& bytes) {
    // fwrite may only fill the buffer; flushing at once makes a full disk or closed pipe show up
    // in this call.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        FalhaNaSaida();
}

void EscreverLinha(const QString& linha) {
    EscreverSaida((linha + QLatin1Char('\n')).toUtf8());
}

void ConcluirSaida() {
    if (std::fflush(stdout) != 0) FalhaNaSaida();
    // The flush can succeed although an earlier write set the error flag. The errno of that write
    // is no longer known, so a general I/O error stands in for it.
    if (std::ferror(stdout)) {
        errno = EIO;
        FalhaNaSaida();
    }
}

void EscreverErro(const QString& mensagem) {
    // One line: a system message spanning lines is joined.
    QString linha = mensagem;
    // The pair is replaced first; otherwise its CR would stay in the line.
    linha.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = (QStringLiteral("vornbal: ") + linha + QLatin1Char('\n')).toUtf8();
    // The result is ignored, so reporting an error cannot itself raise one.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}
