#include "VornUtil.h"

#include "VornErros.h"
#include "VornUtilPlataforma.h"

#include <QDateTime>
#include <QLocale>

#include <atomic>
#include <charconv>

// ---- Regional settings -------------------------------------------------------

namespace {
// The separator of a date or time format is its first character that is neither a
// field letter, a blank nor a quote ("dd.MM.yy" gives '.', "HH 'h' mm" none).
QChar SeparadorDoFormato(const QString& formato, QChar padrao) {
    for (QChar ch : formato)
        if (!ch.isLetter() && !ch.isSpace() && ch != QLatin1Char('\'')) return ch;
    return padrao;
}

TConfiguracaoRegional LerDoSistema() {
    const QLocale sistema = QLocale::system();
    TConfiguracaoRegional c;
    // Reply bytes are compared with the separator byte by byte: a separator that is
    // not one ASCII character cannot occur in a reply, so '.' stays.
    const QString decimal = sistema.decimalPoint();
    if (decimal.size() == 1 && decimal[0].unicode() > 32 && decimal[0].unicode() < 127)
        c.SeparadorDecimal = char(decimal[0].unicode());
    c.SeparadorData = SeparadorDoFormato(sistema.dateFormat(QLocale::ShortFormat), c.SeparadorData);
    c.SeparadorHora = SeparadorDoFormato(sistema.timeFormat(QLocale::ShortFormat), c.SeparadorHora);
    return c;
}
TConfiguracaoRegional& Regional() {
    static TConfiguracaoRegional copia = LerDoSistema();
    return copia;
}
} // namespace

const TConfiguracaoRegional& ConfiguracaoRegional() {
    return Regional();
}
void DefinirConfiguracaoRegional(const TConfiguracaoRegional& nova) {
    Regional() = nova;
}

// ---- Communication log -------------------------------------------------------

namespace {
std::atomic<TAvisoFalhaLog> AvisoFalhaLog{nullptr};
} // namespace

void GravarArquivoTexto(const QString& NomeArquivo, const QByteArray& Texto, bool AcrescentarSeExistir,
                        bool AdicionarQuebraLinha) {
    const QString falha =
        GravarNoArquivo(NomeArquivo, AdicionarQuebraLinha ? Texto + "\r\n" : Texto, AcrescentarSeExistir);
    if (!falha.isEmpty()) throw EVornErro(QStringLiteral("%1: %2").arg(NomeArquivo, falha));
}

void DefinirAvisoFalhaLog(TAvisoFalhaLog aviso) {
    AvisoFalhaLog = aviso;
}

void EscreverLog(const QString& ArquivoLog, const QByteArray& Texto, bool Traduzir) {
    if (ArquivoLog.isEmpty()) return;
    // An unwritable log loses the line; the reading goes on, and whoever asked hears of it.
    const QString falha =
        GravarNoArquivo(ArquivoLog, (Traduzir ? Bytes(TraduzirNaoImprimiveis(Texto)) : Texto) + "\r\n", true);
    if (falha.isEmpty()) return;
    if (const TAvisoFalhaLog aviso = AvisoFalhaLog) aviso(ArquivoLog, falha);
}

QString TraduzirNaoImprimiveis(const QByteArray& Dados) {
    static const char* const nomes[33] = {
        "[NUL]", "[SOH]", "[STX]", "[ETX]", nullptr, "[ENQ]", "[ACK]", nullptr, "[BS]",  "[TAB]", "[LF]",
        nullptr, "[FF]",  "[CR]",  nullptr, nullptr, nullptr, "[WAK]", nullptr, nullptr, nullptr, "[NAK]",
        nullptr, nullptr, nullptr, nullptr, nullptr, "[ESC]", "[FS]",  "[GS]",  nullptr, nullptr, nullptr};
    QString saida;
    saida.reserve(Dados.size() * 2);
    for (char c : Dados) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 32 && b <= 126)
            saida += QLatin1Char(c);
        else if (b < 32 && nomes[b])
            saida += QLatin1String(nomes[b]);
        else
            saida += QLatin1Char('[') + QString::number(b) + QLatin1Char(']');
    }
    return saida;
}

QString FormatarPesoLog(double peso) {
    // to_chars, unlike printf, ignores the C locale that the application sets.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, peso, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    s.replace(QLatin1Char('.'), QLatin1Char(SeparadorDecimal()));
    return s;
}

static QString Relogio(bool comData) {
    const QDateTime agora = QDateTime::currentDateTime();
    const TConfiguracaoRegional& r = ConfiguracaoRegional();
    const QTime t = agora.time();
    const QChar h = r.SeparadorHora;
    QString s = QStringLiteral("%1%2%3%4%5%6%7")
                    .arg(t.hour(), 2, 10, QLatin1Char('0'))
                    .arg(h)
                    .arg(t.minute(), 2, 10, QLatin1Char('0'))
                    .arg(h)
                    .arg(t.second(), 2, 10, QLatin1Char('0'))
                    .arg(h)
                    .arg(t.msec(), 3, 10, QLatin1Char('0'));
    if (!comData) return s;
    const QDate d = agora.date();
    const QChar b = r.SeparadorData;
    return QStringLiteral("%1%2%3%4%5 ")
               .arg(d.day(), 2, 10, QLatin1Char('0'))
               .arg(b)
               .arg(d.month(), 2, 10, QLatin1Char('0'))
               .arg(b)
               .arg(d.year() % 100, 2, 10, QLatin1Char('0')) +
           s;
}
QString HoraLog() {
    return Relogio(false);
}
QString DataHoraLog() {
    return Relogio(true);
}

// ---- Helpers ---------------------------------------------------------------------

int UltimaPosicao(QByteArrayView SubTexto, QByteArrayView Texto) {
    if (SubTexto.isEmpty()) return 0;
    if (SubTexto.size() == 1) return UltimaPosicao(SubTexto[0], Texto);
    const qsizetype i = Texto.lastIndexOf(SubTexto);
    return i < 0 ? 0 : int(i) + 1;
}

QByteArray ApenasDigitos(const QByteArray& Texto) {
    QByteArray saida;
    for (char c : Texto)
        if (c >= '0' && c <= '9') saida += c;
    return saida;
}
