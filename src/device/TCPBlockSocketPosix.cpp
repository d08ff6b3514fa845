#include "TCPBlockSocket.h"

#include "EsperaPosix.h"
#include "VigiaDescritor.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Bytes one receive takes at most, and the most WaitingDataEx reports.
constexpr int TamanhoBloco = 65536;

// Milliseconds left until `prazo` for poll(): never negative.
int Restante(std::chrono::steady_clock::time_point prazo) {
    const auto resta = std::chrono::ceil<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
    return resta.count() > 0 ? int(std::min<qint64>(resta.count(), INT_MAX)) : 0;
}
} // namespace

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

namespace {
// A peer that accepted and reset at once may have done so before the outcome of the
// connection is read, which then says ECONNRESET: the connection was made all the
// same, and its end is the open port's failure, as when the reset comes a moment later.
int Conectar(int fd, const addrinfo& endereco, std::chrono::steady_clock::time_point prazo, int limiteMs) {
    if (::connect(fd, endereco.ai_addr, endereco.ai_addrlen) == 0 || errno == ECONNRESET) return 0;
    if (errno != EINPROGRESS) return TTCPBlockSocket::CodigoDoErro(errno);
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, limiteMs > 0 ? Restante(prazo) : -1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return TTCPBlockSocket::CodigoDoErro(errno);
        if (r == 0) return TTCPBlockSocket::ErroTempoEsgotado;
        int erro = 0;
        socklen_t t = sizeof erro;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &t) != 0) erro = errno;
        return erro == 0 || erro == ECONNRESET ? 0 : TTCPBlockSocket::CodigoDoErro(erro);
    }
}
} // namespace

void TTCPBlockSocket::Connect(const QString& IP, const QString& Port) {
    if (fHandle >= 0) CloseSocket();
    DefinirErro(0);
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    const QByteArray host = IP.toUtf8(), porta = Port.toUtf8();
    const int r = ::getaddrinfo(host.constData(), porta.constData(), &dicas, &enderecos);
    int codigo = 0;
    if (r != 0) {
        codigo = CodigoDoErro(r == EAI_SYSTEM ? errno : r);
    } else {
        // One deadline for the whole attempt, however many addresses the name has.
        const auto prazo = TRelogio::now() + std::chrono::milliseconds(std::max(fConnectionTimeout, 0));
        codigo = ErroHostNaoEncontrado;
        for (addrinfo* a = enderecos; a; a = a->ai_next) {
            const int fd =
                ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) {
                codigo = CodigoDoErro(errno);
                continue;
            }
            codigo = Conectar(fd, *a, prazo, fConnectionTimeout);
            if (codigo == 0) {
                fHandle = fd;
                break;
            }
            ::close(fd);
            if (codigo == ErroTempoEsgotado) break;
        }
        ::freeaddrinfo(enderecos);
    }
    if (fHandle >= 0) {
        // Requests are a few bytes each: they go out at once, not when the last is acknowledged.
        const int um = 1;
        ::setsockopt(fHandle, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
        DescartarLineBuffer();
    }
    DefinirErro(codigo);
    VerificarErro();
}

void TTCPBlockSocket::Drenar() {
    if (fHandle < 0) return;
    char descarte[TamanhoBloco];
    while (::recv(fHandle, descarte, sizeof descarte, MSG_DONTWAIT) > 0) {
    }
}

void TTCPBlockSocket::CloseSocket() {
    if (fHandle >= 0) {
        if (LastError() == 0) {
            ::shutdown(fHandle, SHUT_WR);
            Drenar();
        }
        ::close(fHandle);
        fHandle = -1;
    }
    DescartarLineBuffer();
    DefinirErro(0);
}

void TTCPBlockSocket::Purge() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DescartarLineBuffer();
    Drenar();
    DefinirErro(0);
}

void TTCPBlockSocket::SendString(const QByteArray& dados) {
    DefinirErro(0);
    int codigo = fHandle < 0 && !dados.isEmpty() ? ErroNaoConectado : 0;
    for (qsizetype pos = 0; codigo == 0 && pos < dados.size();) {
        const qsizetype bloco = std::min<qsizetype>(TamanhoBloco, dados.size() - pos);
        EsperarBanda(true);
        qsizetype enviados = 0;
        while (codigo == 0 && enviados < bloco) {
            const ssize_t n = ::send(fHandle, dados.constData() + pos + enviados, size_t(bloco - enviados),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) {
                enviados += n;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{int(fHandle), POLLOUT, 0};
                const int r = ::poll(&p, 1, LimiteEnvioMs);
                if (r == 0)
                    codigo = ErroTempoEsgotado;
                else if (r < 0 && errno != EINTR)
                    codigo = CodigoDoErro(errno);
            } else if (errno != EINTR) {
                codigo = CodigoDoErro(errno);
            }
        }
        RegistrarTransferencia(true, enviados);
        pos += bloco;
    }
    DefinirErro(codigo);
    VerificarErro();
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

int TTCPBlockSocket::Espiar() const {
    char c;
    const ssize_t n = ::recv(fHandle, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) return 0;
    if (n == 0) return ErroConexaoReiniciada;
    return errno == EAGAIN || errno == EINTR ? -1 : CodigoDoErro(errno);
}

int TTCPBlockSocket::LerDisponivel(QByteArray& destino) {
    if (fHandle < 0) return ErroNaoConectado;
    // Read into the stack, so that a frame of a few bytes allocates only its own size.
    char lidos[TamanhoBloco];
    const ssize_t n = ::recv(fHandle, lidos, TamanhoBloco, MSG_DONTWAIT);
    const int erro = errno;
    if (n > 0) destino.append(lidos, qsizetype(n));
    if (n > 0) return 0;
    if (n == 0) return ErroConexaoReiniciada;
    return erro == EAGAIN || erro == EINTR ? 0 : CodigoDoErro(erro);
}

int TTCPBlockSocket::BytesNoDriver(int& quantos) {
    quantos = 0;
    if (fHandle < 0) return ErroNaoConectado;
    int n = 0;
    if (::ioctl(fHandle, FIONREAD, &n) != 0) return CodigoDoErro(errno);
    // Nothing waiting is either an idle connection or one the peer ended; whoever
    // polls this count (a monitor) learns of the end only from here.
    if (n == 0) {
        const int codigo = Espiar();
        if (codigo > 0) return codigo;
    }
    quantos = std::min(n, TamanhoBloco);
    return 0;
}

bool TTCPBlockSocket::PortaFalhou() const {
    return InstanceActive() && DescritorFalhou(int(fHandle), LineBuffer().isEmpty());
}

std::unique_ptr<TVornVigia> TTCPBlockSocket::Vigiar(std::function<void()> aviso) {
    return InstanceActive() ? VigiarDescritor(fHandle, std::move(aviso)) : nullptr;
}
