// VornUtil on Linux: the log's write locked with flock, and bytes as Latin-1.
#include "VornErroSistema.h"
#include "VornUtil.h"
#include "VornUtilPlataforma.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

QString GravarNoArquivo(const QString& NomeArquivo, const QByteArray& dados, bool AcrescentarSeExistir) {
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
    if (arquivo.fd < 0) return TextoErroSistema(errno);
    if (::fstat(arquivo.fd, &info) != 0) return TextoErroSistema(errno);
    if (!PodeReceberLinhas(info.st_mode)) return naoArquivo;
    if (!TravarParaEscrita(arquivo.fd)) return TextoErroSistema(errno);
    // A replaced file is emptied only once the lock is held, so a writer that
    // appends at the same moment never has its line cut.
    if (!AcrescentarSeExistir && ::ftruncate(arquivo.fd, 0) != 0) return TextoErroSistema(errno);
    // One write per line: a reader following the file never sees half a line.
    const char* p = dados.constData();
    qsizetype resta = dados.size();
    while (resta > 0) {
        const ssize_t n = ::write(arquivo.fd, p, size_t(resta));
        if (n < 0) {
            if (errno == EINTR) continue;
            return TextoErroSistema(errno);
        }
        p += n;
        resta -= n;
    }
    if (const int erro = arquivo.Fechar()) return TextoErroSistema(erro);
    return QString();
}

QString Texto(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}
QByteArray Bytes(const QString& texto) {
    return texto.toLatin1();
}
