#include "VornUtil.h"

#include "VornErros.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
// Other writers of the same file wait for this one line, and this line for theirs,
// but only briefly: a process that holds the lock for long must not slow the reading
// down.  One try, then a few more over about 20 ms; then the line is refused.
bool TravarParaEscrita(int fd) {
    constexpr int Tentativas = 5, PausaMs = 4;
    for (int tentativa = 0;; ++tentativa) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (tentativa == Tentativas) return false;
        ::usleep(PausaMs * 1000);
    }
}

// Only a regular file or a character device (/dev/null) takes lines: a FIFO without
// a reader would block the reading, and anything else is no place for a log.
bool PodeReceberLinhas(mode_t modo) {
    return S_ISREG(modo) || S_ISCHR(modo);
}

// Closes the file on every way out; Fechar() reports the close's own failure.
struct TArquivoAberto {
    int fd;
    ~TArquivoAberto() {
        if (fd >= 0) ::close(fd);
    }
    int Fechar() {
        const int r = ::close(fd);
        fd = -1;
        return r == 0 ? 0 : errno;
    }
};

// The write of GravarArquivoTexto: empty when done, else the reason it failed.
QString Gravar(const QString& NomeArquivo, const QByteArray& dados, bool AcrescentarSeExistir) {
    const auto motivo = [](int erro) { return QString::fromLocal8Bit(std::strerror(erro)); };
    const QString naoArquivo = QStringLiteral("not a regular file");
    const QByteArray nome = QFile::encodeName(NomeArquivo);
    // A FIFO is not even opened (its reader would see the open and the close); any
    // other open never waits, and what it opened is looked at before the write.
    struct stat info {};
    if (::stat(nome.constData(), &info) == 0 && S_ISFIFO(info.st_mode)) return naoArquivo;
    TArquivoAberto arquivo{
        ::open(nome.constData(),
               O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (AcrescentarSeExistir ? O_APPEND : 0),
               0666)};
    if (arquivo.fd < 0) return motivo(errno);
    if (::fstat(arquivo.fd, &info) != 0) return motivo(errno);
    if (!PodeReceberLinhas(info.st_mode)) return naoArquivo;
    if (!TravarParaEscrita(arquivo.fd)) return motivo(errno);
    // A replaced file is emptied only once the lock is held, so a writer that
    // appends at the same moment never has its line cut.
    if (!AcrescentarSeExistir && ::ftruncate(arquivo.fd, 0) != 0) return motivo(errno);
    // One write per line: a reader following the file never sees half a line.
    const char* p = dados.constData();
    qsizetype resta = dados.size();
    while (resta > 0) {
        const ssize_t n = ::write(arquivo.fd, p, size_t(resta));
        if (n < 0) {
            if (errno == EINTR) continue;
            return motivo(errno);
        }
        p += n;
        resta -= n;
    }
    if (const int erro = arquivo.Fechar()) return motivo(erro);
    return QString();
}

std::atomic<TAvisoFalhaLog> AvisoFalhaLog{nullptr};
} // namespace

void GravarArquivoTexto(const QString& NomeArquivo, const QByteArray& Texto, bool AcrescentarSeExistir,
                        bool AdicionarQuebraLinha) {
    const QString falha =
        Gravar(NomeArquivo, AdicionarQuebraLinha ? Texto + "\r\n" : Texto, AcrescentarSeExistir);
    if (!falha.isEmpty()) throw EVornErro(QStringLiteral("%1: %2").arg(NomeArquivo, falha));
}

void DefinirAvisoFalhaLog(TAvisoFalhaLog aviso) {
    AvisoFalhaLog = aviso;
}

void EscreverLog(const QString& ArquivoLog, const QByteArray& Texto, bool Traduzir) {
    if (ArquivoLog.isEmpty()) return;
    // An unwritable log loses the line; the reading goes on, and whoever asked hears of it.
    const QString falha =
        Gravar(ArquivoLog, (Traduzir ? Bytes(TraduzirNaoImprimiveis(Texto)) : Texto) + "\r\n", true);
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
