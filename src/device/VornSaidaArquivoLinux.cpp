#include "VornSaidaArquivo.h"

#include "VornErroSistema.h"
#include "VornErros.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
[[noreturn]] void ErroES(int erro, const QString& caminho) {
    throw EVornErro(
        QStringLiteral("Erro de E/S %1 em %2: %3").arg(erro).arg(caminho, TextoErroSistema(erro)));
}

// What else than a regular file a name can be, as the refusal names it.
QString Natureza(mode_t modo) {
    if (S_ISLNK(modo)) return QStringLiteral("um link simbólico");
    if (S_ISCHR(modo) || S_ISBLK(modo)) return QStringLiteral("um dispositivo");
    if (S_ISFIFO(modo)) return QStringLiteral("um FIFO");
    if (S_ISSOCK(modo)) return QStringLiteral("um socket");
    if (S_ISDIR(modo)) return QStringLiteral("uma pasta");
    return QStringLiteral("um objeto desconhecido");
}

[[noreturn]] void NaoEArquivo(const QString& Porta, mode_t modo) {
    throw EVornErro(QStringLiteral("A porta %1 é %2, não um arquivo comum").arg(Porta, Natureza(modo)));
}

// Whether the output may be written: a regular file, or for a parallel port
// (`dispositivo`) also a character device.
bool Aceita(mode_t modo, bool dispositivo) {
    return S_ISREG(modo) || (dispositivo && S_ISCHR(modo));
}

// Opens the port's output for writing with `modo` (O_CREAT, O_APPEND, O_TRUNC, O_EXCL).
// A regular file is never reached through a link; a parallel port's character device
// may be (udev names devices by links).  Anything else under the name, a link to a
// file included, is refused before it is touched; the open never waits (a FIFO), and
// what it opened is looked at again, so a name swapped meanwhile is refused too.
int Abrir(const QString& Porta, const QString& caminho, bool dispositivo, int modo) {
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st {};
    const bool seguir = dispositivo && ::stat(nome.constData(), &st) == 0 && S_ISCHR(st.st_mode);
    if (!seguir && ::lstat(nome.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        NaoEArquivo(Porta, st.st_mode);
    const int fd =
        ::open(nome.constData(),
               O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (seguir ? 0 : O_NOFOLLOW) | modo, 0666);
    if (fd < 0 && errno == ELOOP) NaoEArquivo(Porta, S_IFLNK);
    if (fd < 0) ErroES(errno, caminho);
    struct stat aberto {};
    if (::fstat(fd, &aberto) != 0) {
        const int erro = errno;
        ::close(fd);
        ErroES(erro, caminho);
    }
    if (!Aceita(aberto.st_mode, dispositivo)) {
        ::close(fd);
        NaoEArquivo(Porta, aberto.st_mode);
    }
    // A printer port's writes wait for the printer, as they always did.
    if (S_ISCHR(aberto.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// 0 when every byte went out, else the errno of the failed write.
int EscreverTudo(int fd, const char* p, qsizetype n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, p, size_t(n));
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += k;
        n -= k;
    }
    return 0;
}

void Gravar(const QString& Porta, const QByteArray& dados, bool dispositivo, int modo, int pedaco,
            int intervaloMs) {
    const QString caminho = CaminhoSaida(Porta);
    const int fd = Abrir(Porta, caminho, dispositivo, modo);

    const qsizetype n = pedaco > 0 ? pedaco : dados.size();
    int erro = 0;
    for (qsizetype pos = 0; pos < dados.size() && erro == 0; pos += n) {
        erro = EscreverTudo(fd, dados.constData() + pos, qMin(n, dados.size() - pos));
        if (erro == 0 && intervaloMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
    }
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && erro == 0 && errno != EINTR) erro = errno;
    if (erro != 0) ErroES(erro, caminho);
}
} // namespace

QString CaminhoSaida(const QString& Porta) {
    if (Porta.left(5).toUpper() == QLatin1String("FILE:")) return Porta.mid(5);
    static const QRegularExpression lpt(QStringLiteral("^LPT([0-9]{1,9})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = lpt.match(Porta);
    if (m.hasMatch() && m.captured(1).toInt() >= 1)
        return QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
    return Porta;
}

// A device is never created: a missing one is an error, not a regular file in /dev.
// Truncation means nothing to a character device and empties a plain file given as one.
constexpr int ModoDispositivo = O_TRUNC;

void GravarSaida(const QString& Porta, const QByteArray& dados, bool dispositivo, int pedaco,
                 int intervaloMs) {
    Gravar(Porta, dados, dispositivo, dispositivo ? ModoDispositivo : O_CREAT | O_APPEND, pedaco,
           intervaloMs);
}

void IniciarSaida(const QString& Porta, bool dispositivo) {
    if (dispositivo) {
        Gravar(Porta, QByteArray(), true, ModoDispositivo, 0, 0);
        return;
    }
    // A new file: the old one removed first (a fresh file even where it was
    // read-only), then created only if nothing took the name meanwhile; where
    // removing is not allowed it is emptied in place.  Only a regular file is
    // removed: anything else under the name is refused as it is.
    const QByteArray nome = QFile::encodeName(CaminhoSaida(Porta));
    struct stat st {};
    const bool existe = ::lstat(nome.constData(), &st) == 0;
    if (existe && !S_ISREG(st.st_mode)) NaoEArquivo(Porta, st.st_mode);
    const bool removido = existe && ::unlink(nome.constData()) == 0;
    Gravar(Porta, QByteArray(), false, O_CREAT | (!existe || removido ? O_EXCL : O_TRUNC), 0, 0);
}
