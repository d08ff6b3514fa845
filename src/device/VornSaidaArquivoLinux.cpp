#include "VornSaidaSistema.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What else than a regular file a name can be, as the refusal names it.
QString Natureza(mode_t modo) {
    if (S_ISLNK(modo)) return QStringLiteral("um link simbólico");
    if (S_ISCHR(modo) || S_ISBLK(modo)) return QStringLiteral("um dispositivo");
    if (S_ISFIFO(modo)) return QStringLiteral("um FIFO");
    if (S_ISSOCK(modo)) return QStringLiteral("um socket");
    if (S_ISDIR(modo)) return QStringLiteral("uma pasta");
    return QStringLiteral("um objeto desconhecido");
}

[[noreturn]] void Recusar(const QString& Porta, mode_t modo) {
    NaoEArquivo(Porta, Natureza(modo));
}

// Whether the output may be written: a regular file, or for a parallel port
// (`dispositivo`) also a character device.
bool Aceita(mode_t modo, bool dispositivo) {
    return S_ISREG(modo) || (dispositivo && S_ISCHR(modo));
}

// The open flags of each way of opening.  A device is never created: a missing one is
// an error, not a regular file in /dev; truncation means nothing to a character
// device and empties a plain file given as one.
int Flags(TModoSaida modo) {
    switch (modo) {
    case TModoSaida::Acrescentar:
        return O_CREAT | O_APPEND;
    case TModoSaida::Dispositivo:
        return O_TRUNC;
    case TModoSaida::Novo:
        return O_CREAT | O_EXCL;
    case TModoSaida::Esvaziar:
        return O_CREAT | O_TRUNC;
    }
    return 0;
}
} // namespace

QString CaminhoParalela(int n) {
    return QStringLiteral("/dev/lp%1").arg(n - 1);
}

// A regular file is never reached through a link; a parallel port's character device
// may be (udev names devices by links).  Anything else under the name, a link to a
// file included, is refused before it is touched; the open never waits (a FIFO), and
// what it opened is looked at again, so a name swapped meanwhile is refused too.
TSaidaAberta::TSaidaAberta(const QString& Porta, const QString& caminho, bool dispositivo, TModoSaida modo) {
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st {};
    const bool seguir = dispositivo && ::stat(nome.constData(), &st) == 0 && S_ISCHR(st.st_mode);
    if (!seguir && ::lstat(nome.constData(), &st) == 0 && !S_ISREG(st.st_mode)) Recusar(Porta, st.st_mode);
    const int fd =
        ::open(nome.constData(),
               O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (seguir ? 0 : O_NOFOLLOW) | Flags(modo), 0666);
    if (fd < 0 && errno == ELOOP) Recusar(Porta, S_IFLNK);
    if (fd < 0) ErroES(errno, caminho);
    struct stat aberto {};
    if (::fstat(fd, &aberto) != 0) {
        const int erro = errno;
        ::close(fd);
        ErroES(erro, caminho);
    }
    if (!Aceita(aberto.st_mode, dispositivo)) {
        ::close(fd);
        Recusar(Porta, aberto.st_mode);
    }
    // A printer port's writes wait for the printer, as they always did.
    if (S_ISCHR(aberto.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fSaida = fd;
}

TSaidaAberta::~TSaidaAberta() {
    if (fSaida >= 0) ::close(int(fSaida));
}

int TSaidaAberta::Escrever(const char* dados, qsizetype n) {
    while (n > 0) {
        const ssize_t k = ::write(int(fSaida), dados, size_t(n));
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        dados += k;
        n -= k;
    }
    return 0;
}

int TSaidaAberta::Fechar() {
    const int fd = int(fSaida);
    fSaida = -1;
    // Linux releases the descriptor even when close reports EINTR.
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

bool LiberarNome(const QString& Porta, const QString& caminho) {
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st {};
    const bool existe = ::lstat(nome.constData(), &st) == 0;
    if (existe && !S_ISREG(st.st_mode)) Recusar(Porta, st.st_mode);
    return !existe || ::unlink(nome.constData()) == 0;
}
