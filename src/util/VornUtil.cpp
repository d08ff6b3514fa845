#include "VornUtil.h"

#include "VornErros.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

// ---- Regional settings -------------------------------------------------------

namespace {
TConfiguracaoRegional LerDoSistema() {
    const QLocale sistema = QLocale::system();
    TConfiguracaoRegional c;
    const QString decimal = sistema.decimalPoint();
    if (decimal.size() == 1 && decimal[0].unicode() < 128) c.SeparadorDecimal = char(decimal[0].unicode());
    // The date separator is the first non-letter of the short date format.
    for (QChar ch : sistema.dateFormat(QLocale::ShortFormat))
        if (!ch.isLetter()) {
            c.SeparadorData = ch;
            break;
        }
    for (QChar ch : sistema.timeFormat(QLocale::ShortFormat))
        if (!ch.isLetter() && !ch.isSpace()) {
            c.SeparadorHora = ch;
            break;
        }
    return c;
}
TConfiguracaoRegional& Regional() {
    static TConfiguracaoRegional copia = LerDoSistema();
    return copia;
}
} // namespace

const TConfiguracaoRegional& ConfiguracaoRegional() { return Regional(); }
void DefinirConfiguracaoRegional(const TConfiguracaoRegional& nova) { Regional() = nova; }

// ---- Communication log -------------------------------------------------------

void GravarArquivoTexto(const QString& NomeArquivo, const QByteArray& Texto, bool AcrescentarSeExistir,
                        bool AdicionarQuebraLinha) {
    const QByteArray nome = QFile::encodeName(NomeArquivo);
    const int modo = O_WRONLY | O_CREAT | O_CLOEXEC | (AcrescentarSeExistir ? O_APPEND : O_TRUNC);
    const int fd = ::open(nome.constData(), modo, 0666);
    if (fd < 0) throw EVornErro(QString::fromLocal8Bit(std::strerror(errno)));
    // Readers may look at the file; other writers wait for this one line.
    ::flock(fd, LOCK_EX);
    QByteArray dados = Texto;
    if (AdicionarQuebraLinha) dados += "\r\n";
    const char* p = dados.constData();
    qsizetype resta = dados.size();
    int erro = 0;
    while (resta > 0) {
        const ssize_t n = ::write(fd, p, size_t(resta));
        if (n < 0) {
            if (errno == EINTR) continue;
            erro = errno;
            break;
        }
        p += n;
        resta -= n;
    }
    ::flock(fd, LOCK_UN);
    if (::close(fd) != 0 && erro == 0) erro = errno;
    if (erro != 0) throw EVornErro(QString::fromLocal8Bit(std::strerror(erro)));
}

void EscreverLog(const QString& ArquivoLog, const QByteArray& Texto, bool Traduzir) {
    if (ArquivoLog.isEmpty()) return;
    try {
        GravarArquivoTexto(ArquivoLog, Traduzir ? Bytes(TraduzirNaoImprimiveis(Texto)) : Texto, true, true);
    } catch (...) {
        // An unwritable log loses the line; the reading goes on.
    }
}

QString TraduzirNaoImprimiveis(const QByteArray& Dados) {
    static const char* const nomes[33] = {
        "[NUL]", "[SOH]", "[STX]", "[ETX]", nullptr, "[ENQ]", "[ACK]", nullptr,  "[BS]",  "[TAB]", "[LF]",
        nullptr, "[FF]",  "[CR]",  nullptr, nullptr, nullptr, "[WAK]", nullptr,  nullptr, nullptr, "[NAK]",
        nullptr, nullptr, nullptr, nullptr, nullptr, "[ESC]", "[FS]",  "[GS]",   nullptr, nullptr, nullptr};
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
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", peso);
    QString s = QString::fromLatin1(buf);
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
QString HoraLog() { return Relogio(false); }
QString DataHoraLog() { return Relogio(true); }

// ---- Helpers ---------------------------------------------------------------------

bool TestarBit(int32_t Valor, uint8_t Bit) { return (uint32_t(Valor) >> (Bit % 32)) & 1u; }

int UltimaPosicao(const QByteArray& SubTexto, const QByteArray& Texto) {
    if (SubTexto.isEmpty()) return 0;
    const qsizetype i = Texto.lastIndexOf(SubTexto);
    return i < 0 ? 0 : int(i) + 1;
}

QByteArray ApenasDigitos(const QByteArray& Texto) {
    QByteArray saida;
    for (char c : Texto)
        if (c >= '0' && c <= '9') saida += c;
    return saida;
}

void ExecutarComando(const QString& Comando, const QString& Parametros, bool /*Aguardar*/) {
    // The desktop's opener takes one file or address; there is no shell in the way,
    // so nothing in the name can run as a command.  Parameters have nowhere to go.
    Q_UNUSED(Parametros);
    const QString alvo = Comando.trimmed();
    if (alvo.isEmpty()) return;
    const QUrl url = QUrl(alvo).scheme().size() > 1 ? QUrl(alvo) : QUrl::fromLocalFile(QFileInfo(alvo).absoluteFilePath());
    QDesktopServices::openUrl(url);
}

void AbrirDocumento(const QString& Caminho) { ExecutarComando(Caminho, QString(), false); }
