#include "TCPBlockSocket.h"

#include "EsperaPosix.h"
#include "VigiaDescritor.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

struct TTCPBlockSocket::TNativo {};

TTCPBlockSocket::TTCPBlockSocket() = default;

TTCPBlockSocket::~TTCPBlockSocket() {
    CloseSocket();
}

int TTCPBlockSocket::CodigoDoErro(int erro) {
    switch (erro) {
    case EAI_NONAME:
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return ErroHostNaoEncontrado;
    case EAI_AGAIN:
        return 11002;
    case EAI_SERVICE:
        return 10109;
    case EAI_MEMORY:
        return 10055;
    case EINTR:
        return 10004;
    case EACCES:
        return 10013;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EAGAIN:
        return 10035;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
    case EPIPE:
        return ErroConexaoReiniciada;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case ENOTCONN:
        return ErroNaoConectado;
    case ETIMEDOUT:
        return ErroTempoEsgotado;
    case ECONNREFUSED:
        return ErroRecusada;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        // Any other resolver failure is final; any other system error keeps its number.
        return erro < 0 ? 11003 : erro;
    }
}

int TTCPBlockSocket::Resolver(const QString& IP, const QString& Port, std::vector<TEndereco>& enderecos) {
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    const QByteArray host = IP.toUtf8(), porta = Port.toUtf8();
    const int r = ::getaddrinfo(host.constData(), porta.constData(), &dicas, &lista);
    if (r != 0) return CodigoDoErro(r == EAI_SYSTEM ? errno : r);
    for (const addrinfo* a = lista; a; a = a->ai_next)
        enderecos.push_back(
            {a->ai_family, a->ai_socktype, a->ai_protocol,
             QByteArray(reinterpret_cast<const char*>(a->ai_addr), qsizetype(a->ai_addrlen))});
    ::freeaddrinfo(lista);
    return 0;
}

int TTCPBlockSocket::AbrirSoquete(const TEndereco& endereco, qintptr& soquete) {
    const int fd =
        ::socket(endereco.Familia, endereco.Tipo | SOCK_NONBLOCK | SOCK_CLOEXEC, endereco.Protocolo);
    if (fd < 0) return CodigoDoErro(errno);
    soquete = fd;
    return 0;
}

// A peer that accepted and reset at once may have done so before the outcome of the
// connection is read, which then says ECONNRESET: the connection was made all the
// same, and its end is the open port's failure, as when the reset comes a moment later.
int TTCPBlockSocket::ConectarSoquete(qintptr soquete, const TEndereco& endereco, TRelogio::time_point prazo,
                                     int limiteMs) {
    const int fd = int(soquete);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(endereco.Endereco.constData()),
                  socklen_t(endereco.Endereco.size())) == 0 ||
        errno == ECONNRESET)
        return 0;
    if (errno != EINPROGRESS) return CodigoDoErro(errno);
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, limiteMs > 0 ? Restante(prazo) : -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return CodigoDoErro(errno);
        if (r == 0) return ErroTempoEsgotado;
        int erro = 0;
        socklen_t t = sizeof erro;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &t) != 0) erro = errno;
        return erro == 0 || erro == ECONNRESET ? 0 : CodigoDoErro(erro);
    }
}

void TTCPBlockSocket::FecharSoquete(qintptr soquete) {
    ::close(int(soquete));
}

void TTCPBlockSocket::PrepararConexao() {
    // Requests are a few bytes each: they go out at once, not when the last is acknowledged.
    const int um = 1;
    ::setsockopt(int(fHandle), IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
}

void TTCPBlockSocket::FecharConexao() {
    ::close(int(fHandle));
}

void TTCPBlockSocket::EncerrarEnvio() {
    ::shutdown(int(fHandle), SHUT_WR);
}

int TTCPBlockSocket::EnviarAgora(const char* dados, int n, int& enviados) {
    const ssize_t r = ::send(int(fHandle), dados, size_t(n), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r >= 0) enviados = int(r);
    return r >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : CodigoDoErro(errno);
}

int TTCPBlockSocket::AguardarEscrita(int ms) {
    pollfd p{int(fHandle), POLLOUT, 0};
    const int r = ::poll(&p, 1, ms);
    if (r == 0) return ErroTempoEsgotado;
    return r < 0 && errno != EINTR ? CodigoDoErro(errno) : 0;
}

int TTCPBlockSocket::ReceberAgora(char* destino, int n, int& lidos, bool espiar) const {
    const ssize_t r = ::recv(int(fHandle), destino, size_t(n), MSG_DONTWAIT | (espiar ? MSG_PEEK : 0));
    const int erro = errno;
    lidos = r > 0 ? int(r) : 0;
    if (r > 0) return 0;
    if (r == 0) return ErroConexaoReiniciada;
    return erro == EAGAIN || erro == EINTR ? 0 : CodigoDoErro(erro);
}

int TTCPBlockSocket::BytesNoSoquete(int& quantos) const {
    return ::ioctl(int(fHandle), FIONREAD, &quantos) == 0 ? 0 : CodigoDoErro(errno);
}

int TTCPBlockSocket::AguardarDados(int ms) {
    if (fHandle < 0) return ErroNaoConectado;
    const auto prazo = TRelogio::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
        pollfd p{int(fHandle), POLLIN, 0};
        const int r = EsperarDescritor(p, Restante(prazo), Interrupcao());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return CodigoDoErro(errno);
        if (r == 0) return ErroTempoEsgotado;
        // Readable means data, or the end of the connection: only a peek tells which.
        const int codigo = Espiar();
        if (codigo >= 0) return codigo;
    }
}

bool TTCPBlockSocket::PortaFalhou() const {
    return InstanceActive() && DescritorFalhou(int(fHandle), LineBuffer().isEmpty());
}

std::unique_ptr<TVornVigia> TTCPBlockSocket::Vigiar(std::function<void()> aviso) {
    return InstanceActive() ? VigiarDescritor(fHandle, std::move(aviso)) : nullptr;
}
