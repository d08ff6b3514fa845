/*
 * Plays a scale to its readers from one poll loop in one thread. AbrirPty and EscutarTcp come
 * before Executar and give it a line or a listening socket; both kinds of connection then share
 * one list. A request byte, or the passing of the flow interval, takes the next reply from a
 * cursor shared by all connections. The reply waits in the connection's agenda until due, moves to
 * saida and is written without blocking. Parar ends the loop from outside through an atomic flag
 * and a pipe.
 */
#include "VornSimBalanca.h"

#include "VornSimVelocidade.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Longest wait between two looks at the pseudo-terminal's exclusive flag.
constexpr int EsperaMaximaMs = 200;
// A TCP reader that stops reading loses what would pile up beyond this.
constexpr qsizetype SaidaMaxima = 1 << 20;

// Takes the error number as a value because a later call, such as the close in EscutarTcp, may
// overwrite errno.
std::runtime_error ErroDoSistema(const QString& oque, int erro) {
    return std::runtime_error(
        (oque + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(erro))).toStdString());
}

// One thread serves every connection, so a blocking descriptor would stall them all; Ler and
// Aceitar also rely on EAGAIN to end their loops.
void NaoBloqueante(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace

TSimuladorBalanca::TSimuladorBalanca(TConfigSimulador config) : fConfig(std::move(config)) {
    // One empty reply stands in for an empty list, so ProximaResposta never computes index -1.
    if (fConfig.Respostas.isEmpty()) fConfig.Respostas << QByteArray();
    // Non-blocking at both ends: a full pipe cannot hold up Parar, and the draining loop in
    // Executar ends once the pipe is empty.
    if (::pipe2(fAcordar, O_CLOEXEC | O_NONBLOCK) != 0) throw ErroDoSistema(QStringLiteral("pipe"), errno);
}

// Closes descriptors that Executar and Parar use, so both must have finished before destruction.
TSimuladorBalanca::~TSimuladorBalanca() {
    for (Conexao& c : fConexoes)
        ::close(c.fd);
    if (fEscuta >= 0) ::close(fEscuta);
    if (fEscravo >= 0) ::close(fEscravo);
    ::close(fAcordar[0]);
    ::close(fAcordar[1]);
}

QString TSimuladorBalanca::AbrirPty() {
    int mestre = -1;
    char nome[128] = {};
    struct termios cru {};
    // Raw from the start: no echo of the scale's own bytes back as requests, no CR
    // or LF translation.
    cfmakeraw(&cru);
    if (::openpty(&mestre, &fEscravo, nome, &cru, nullptr) != 0)
        throw ErroDoSistema(QStringLiteral("cannot create a pseudo-terminal"), errno);
    NaoBloqueante(mestre);
    ::fcntl(fEscravo, F_SETFD, FD_CLOEXEC);
    Conexao c;
    c.fd = mestre;
    c.pty = true;
    // The list now owns the master descriptor; the destructor closes it.
    fConexoes.push_back(std::move(c));
    return QString::fromLocal8Bit(nome);
}

QString TSimuladorBalanca::EscutarTcp(const QString& host, int porta) {
    const QString nome = host + QLatin1Char(':') + QString::number(porta);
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
    int erro = 0;
    // Tries each resolved address until one both binds and listens; if none does, the last failure
    // is the one reported.
    for (struct addrinfo* a = enderecos; a && fEscuta < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            erro = errno;
            continue;
        }
        const int sim = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 8) == 0) {
            fEscuta = fd;
        } else {
            erro = errno;
            ::close(fd);
        }
    }
    ::freeaddrinfo(enderecos);
    if (fEscuta < 0) throw ErroDoSistema(QStringLiteral("cannot listen on ") + nome, erro);
    NaoBloqueante(fEscuta);
    // With porta 0 the system picks the port, so the number is read back from the socket: if it
    // picked 40123, the name ends in ":40123", not ":0".
    struct sockaddr_storage local {};
    socklen_t tamanho = sizeof local;
    ::getsockname(fEscuta, reinterpret_cast<sockaddr*>(&local), &tamanho);
    const int ligada = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                                         : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    return QStringLiteral("TCP:") + host + QLatin1Char(':') + QString::number(ligada);
}

void TSimuladorBalanca::Parar() {
    // The flag is set before the write, so a loop woken by the byte already sees it. A failed
    // write on a full pipe does no harm, as the bytes in it wake the loop anyway.
    fParar = true;
    const char c = 0;
    (void)!::write(fAcordar[1], &c, 1);
}

QByteArray TSimuladorBalanca::ProximaResposta() {
    // With two replies the calls give 0, 1, 1, 1...: the cursor stops at 2 and the minimum brings
    // it back to 1.
    const int i = std::min<int>(fProxima, int(fConfig.Respostas.size()) - 1);
    if (fProxima < fConfig.Respostas.size()) ++fProxima;
    return fConfig.Respostas[i];
}

bool TSimuladorBalanca::OuveNaVelocidade(const Conexao& c) const {
    // A speed that cannot be read comes back as 0, which counts as the wrong speed. TCP
    // connections have no speed and always pass.
    return fConfig.Baud <= 0 || !c.pty || VelocidadeDaLinha(c.fd) == fConfig.Baud;
}

void TSimuladorBalanca::Agendar(Conexao& c, const QByteArray& resposta, Relogio::time_point quando) const {
    // A 10-byte reply with Pedaco 4 becomes pieces of 4, 4 and 2 bytes, due at 0, 20 and 40 ms
    // after quando. An empty reply queues nothing.
    const qsizetype pedaco = fConfig.Pedaco > 0 ? fConfig.Pedaco : std::max<qsizetype>(resposta.size(), 1);
    for (qsizetype pos = 0, k = 0; pos < resposta.size(); pos += pedaco, ++k) {
        auto hora = quando + std::chrono::milliseconds(k * IntervaloPedacoMs);
        // A reply never overtakes the one before it.
        if (!c.agenda.empty()) hora = std::max(hora, c.agenda.back().first);
        c.agenda.emplace_back(hora, resposta.mid(pos, pedaco));
    }
}

void TSimuladorBalanca::Ler(Conexao& c, Relogio::time_point agora) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
        if (n <= 0) {
            // Only TCP connections end here. The entry is marked with -1 rather than erased,
            // because Executar is still walking the list by index alongside fds.
            if (n == 0 && !c.pty) {
                ::close(c.fd);
                c.fd = -1;
            } else if (n < 0 && errno != EAGAIN && errno != EINTR && !c.pty) {
                ::close(c.fd);
                c.fd = -1;
            }
            return;
        }
        // Bytes that get no answer are still read and dropped, otherwise poll would report them
        // again at once.
        if (fConfig.FluxoMs > 0 || fConfig.Pedidos.isEmpty() || !OuveNaVelocidade(c)) continue;
        for (ssize_t i = 0; i < n; ++i) {
            // Two request bytes in one read count as two requests and take two replies.
            if (!fConfig.Pedidos.contains(buffer[i])) continue;
            ++fPedidos;
            Agendar(c, ProximaResposta(), agora + std::chrono::milliseconds(fConfig.AtrasoMs));
        }
    }
}

// Returns false only when a TCP connection is beyond use; the caller then closes it. Bytes a full
// socket refuses stay in saida for a later round.
bool TSimuladorBalanca::Escrever(Conexao& c) {
    while (!c.saida.isEmpty()) {
        const ssize_t n = c.pty ? ::write(c.fd, c.saida.constData(), size_t(c.saida.size()))
                                : ::send(c.fd, c.saida.constData(), size_t(c.saida.size()), MSG_NOSIGNAL);
        if (n > 0) {
            c.saida.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (c.pty) {
            // Nobody is reading the line: what the scale sends is lost, as on a cable.
            c.saida.clear();
            return true;
        }
        if (n < 0 && errno == EAGAIN) {
            // Above the limit everything pending is dropped, not just the excess, so the reader
            // may find a reply cut short.
            if (c.saida.size() > SaidaMaxima) c.saida.clear();
            return true;
        }
        return false;
    }
    return true;
}

void TSimuladorBalanca::Aceitar() {
    for (;;) {
        const int fd = ::accept4(fEscuta, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        Conexao c;
        c.fd = fd;
        fConexoes.push_back(std::move(c));
    }
}

void TSimuladorBalanca::Executar() {
    const auto fluxo = std::chrono::milliseconds(fConfig.FluxoMs);
    auto proximoFluxo = Relogio::now();
    std::vector<struct pollfd> fds;
    while (!fParar) {
        auto agora = Relogio::now();
        if (fConfig.FluxoMs > 0 && agora >= proximoFluxo) {
            // Taken once per interval and given to every connection, so the sequence advances even
            // when nobody is connected.
            const QByteArray resposta = ProximaResposta();
            for (Conexao& c : fConexoes)
                if (OuveNaVelocidade(c)) Agendar(c, resposta, agora);
            proximoFluxo += fluxo;
            // Missed intervals are skipped, not sent in a burst: with 100 ms, a tick due at 1000
            // but handled at 1350 gives 1100, already past, so the next is 1450.
            if (proximoFluxo < agora) proximoFluxo = agora + fluxo;
        }
        auto acordar = agora + std::chrono::milliseconds(EsperaMaximaMs);
        if (fConfig.FluxoMs > 0) acordar = std::min(acordar, proximoFluxo);
        for (Conexao& c : fConexoes) {
            // Looking only at the front is enough because Agendar keeps the due times in order.
            while (!c.agenda.empty() && c.agenda.front().first <= agora) {
                c.saida += c.agenda.front().second;
                c.agenda.pop_front();
            }
            if (!c.agenda.empty()) acordar = std::min(acordar, c.agenda.front().first);
            if (!Escrever(c)) {
                ::close(c.fd);
                c.fd = -1;
            }
        }
        // Must precede the filling of fds, so that both lists match index for index; it also
        // removes what Ler closed in the previous round.
        fConexoes.erase(
            std::remove_if(fConexoes.begin(), fConexoes.end(), [](const Conexao& c) { return c.fd < 0; }),
            fConexoes.end());

        fds.clear();
        fds.push_back({fAcordar[0], POLLIN, 0});
        if (fEscuta >= 0) fds.push_back({fEscuta, POLLIN, 0});
        const size_t primeira = fds.size();
        // POLLOUT is asked for only with output pending; an idle socket is nearly always writable
        // and would make the loop spin.
        for (const Conexao& c : fConexoes)
            fds.push_back({c.fd, short(POLLIN | (c.saida.isEmpty() ? 0 : POLLOUT)), 0});
        // Rounded up, since 0.4 ms cut to 0 would spin until the piece is due; clamped at 0, since
        // poll takes a negative time-out as endless.
        const auto espera = std::chrono::ceil<std::chrono::milliseconds>(acordar - Relogio::now()).count();
        ::poll(fds.data(), fds.size(), int(std::max<long long>(espera, 0)));

        if (fds[0].revents) {
            char lixo[64];
            while (::read(fAcordar[0], lixo, sizeof lixo) > 0) {
            }
        }
        // Read again after the wait, so that AtrasoMs counts from the arrival of the request.
        agora = Relogio::now();
        for (size_t i = 0; i < fConexoes.size(); ++i)
            if (fds[primeira + i].revents & (POLLIN | POLLHUP | POLLERR)) Ler(fConexoes[i], agora);
        // Comes after the reading loop: a connection added earlier would have no entry in fds.
        if (fEscuta >= 0 && (fds[1].revents & POLLIN)) Aceitar();
        // A reader killed while it held exclusive mode leaves the flag on the line (the
        // master keeps the pseudo-terminal alive), which would lock every later reader
        // out; the next reader takes exclusive access again when it opens.
        if (fEscravo >= 0) ::ioctl(fEscravo, TIOCNXCL);
    }
}
