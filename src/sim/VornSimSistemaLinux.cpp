// The simulator on Linux: pseudo-terminals, POSIX sockets, poll and a self-pipe.
#include "VornSimSistema.h"

#include "VornErroSistema.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {
std::runtime_error ErroDoSistema(const QString& oque, int erro) {
    return std::runtime_error((oque + QStringLiteral(": ") + TextoErroSistema(erro)).toStdString());
}

void NaoBloqueante(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// A read's or a write's count as the loop takes it; EINTR is tried again.
template <class TChamada> qsizetype Resultado(TChamada chamada) {
    for (;;) {
        const ssize_t n = chamada();
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Depois : Falhou;
    }
}
} // namespace

TDescritorSim AbrirPtySim(TDescritorSim& escravo, QString& nome) {
    int mestre = -1, lado = -1;
    char caminho[128] = {};
    struct termios cru {};
    // Raw from the start: no echo of the scale's own bytes back as requests, no CR
    // or LF translation.
    cfmakeraw(&cru);
    if (::openpty(&mestre, &lado, caminho, &cru, nullptr) != 0)
        throw ErroDoSistema(QStringLiteral("cannot create a pseudo-terminal"), errno);
    NaoBloqueante(mestre);
    ::fcntl(lado, F_SETFD, FD_CLOEXEC);
    escravo = lado;
    nome = QString::fromLocal8Bit(caminho);
    return mestre;
}

TDescritorSim EscutarTcpSim(const QString& host, int porta, const QString& nome, int& ligada) {
    struct addrinfo dica {};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    dica.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    struct addrinfo* enderecos = nullptr;
    const int r = ::getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(porta).constData(), &dica,
                                &enderecos);
    if (r != 0)
        throw std::runtime_error((QStringLiteral("cannot listen on ") + nome + QStringLiteral(": ") +
                                  QString::fromLocal8Bit(gai_strerror(r)))
                                     .toStdString());
    int escuta = -1, erro = 0;
    for (struct addrinfo* a = enderecos; a && escuta < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            erro = errno;
            continue;
        }
        const int sim = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 8) == 0) {
            escuta = fd;
        } else {
            erro = errno;
            ::close(fd);
        }
    }
    ::freeaddrinfo(enderecos);
    if (escuta < 0) throw ErroDoSistema(QStringLiteral("cannot listen on ") + nome, erro);
    NaoBloqueante(escuta);
    struct sockaddr_storage local {};
    socklen_t tamanho = sizeof local;
    ::getsockname(escuta, reinterpret_cast<sockaddr*>(&local), &tamanho);
    ligada = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    return escuta;
}

TDescritorSim AceitarSim(TDescritorSim escuta, bool& semRecursos) {
    for (;;) {
        const int fd = ::accept4(int(escuta), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) return fd;
        if (errno == ECONNABORTED || errno == EINTR) continue;
        semRecursos = errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
        return SemDescritor;
    }
}

qsizetype LerSim(TDescritorSim d, bool, char* buffer, qsizetype tamanho) {
    return Resultado([&] { return ::read(int(d), buffer, size_t(tamanho)); });
}

qsizetype EscreverSim(TDescritorSim d, bool pty, const char* dados, qsizetype tamanho) {
    return Resultado([&] {
        return pty ? ::write(int(d), dados, size_t(tamanho))
                   : ::send(int(d), dados, size_t(tamanho), MSG_NOSIGNAL);
    });
}

void FecharSim(TDescritorSim d) {
    ::close(int(d));
}

void LiberarExclusivo(TDescritorSim escravo) {
    ::ioctl(int(escravo), TIOCNXCL);
}

TAcordadorSim::TAcordadorSim() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw ErroDoSistema(QStringLiteral("pipe"), errno);
    fLer = fds[0];
    fEscrever = fds[1];
}

TAcordadorSim::~TAcordadorSim() {
    ::close(int(fLer));
    ::close(int(fEscrever));
}

void TAcordadorSim::Acordar() {
    const char c = 0;
    (void)!::write(int(fEscrever), &c, 1);
}

void TAcordadorSim::Esvaziar() {
    char lixo[64];
    while (::read(int(fLer), lixo, sizeof lixo) > 0) {
    }
}

void EsperarSim(std::vector<TEsperaSim>& esperas, int ms) {
    thread_local std::vector<struct pollfd> fds;
    fds.clear();
    for (const TEsperaSim& e : esperas)
        fds.push_back({int(e.d), short(POLLIN | (e.escrever ? POLLOUT : 0)), 0});
    ::poll(fds.data(), fds.size(), ms);
    for (size_t i = 0; i < esperas.size(); ++i)
        esperas[i].pronto = fds[i].revents & (POLLIN | POLLHUP | POLLERR);
}
