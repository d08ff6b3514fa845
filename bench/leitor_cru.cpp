// The yardsticks for the service's live latency: the least a reader of a pseudo-
// terminal can do, poll() then read(), on one thread (Qt only for the handshake).
//   vornbal_leitor_cru PATH COUNT
//     prints one line per read on standard output, "NANOSECONDS HEX" (CLOCK_MONOTONIC,
//     the clock Python's perf_counter_ns reads), the clock read as the bytes arrive;
//   vornbal_leitor_cru --relay PATH COUNT
//     the relay: listens on a free loopback port (said on standard error, "ready
//     PORT"), takes one WebSocket client and sends it each read as one text message,
//     {"raw":"HEX"}, with one write: what a service that forwards bytes at once costs.
// It says "ready" once the terminal is open (and, relaying, the client is in), and
// stops after COUNT reads or when the line hangs up.
#include <QByteArray>
#include <QCryptographicHash>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {
// One client on a free loopback port, its WebSocket handshake answered; -1 on failure.
int AceitarCliente() {
    const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (::bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) < 0 ||
        ::listen(escuta, 1) < 0 ||
        ::getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho) < 0)
        return -1;
    std::fprintf(stderr, "ready %d\n", ntohs(endereco.sin_port));
    const int cliente = ::accept(escuta, nullptr, nullptr);
    ::close(escuta);
    if (cliente < 0) return -1;
    const int um = 1;
    ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    std::string pedido;
    char bloco[2048];
    while (pedido.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(cliente, bloco, sizeof bloco);
        if (n <= 0) return -1;
        pedido.append(bloco, std::size_t(n));
    }
    const std::string campo = "Sec-WebSocket-Key: ";
    const std::size_t inicio = pedido.find(campo);
    if (inicio == std::string::npos) return -1;
    const std::string chave =
        pedido.substr(inicio + campo.size(), pedido.find("\r\n", inicio) - inicio - campo.size()) +
        "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    // Qt for the handshake only: the reads below are plain system calls.
    const QByteArray aceite =
        QCryptographicHash::hash(QByteArray::fromStdString(chave), QCryptographicHash::Sha1).toBase64();
    const std::string resposta =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        aceite.toStdString() + "\r\n\r\n";
    if (::write(cliente, resposta.data(), resposta.size()) != ssize_t(resposta.size())) return -1;
    return cliente;
}
} // namespace

int main(int argc, char** argv) {
    const bool retransmitir = argc == 4 && std::strcmp(argv[1], "--relay") == 0;
    if (argc != 3 && !retransmitir) {
        std::fprintf(stderr, "usage: %s [--relay] PATH COUNT\n", argv[0]);
        return 2;
    }
    const char* caminho = argv[argc - 2];
    const int fd = ::open(caminho, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::perror(caminho);
        return 1;
    }
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    const int cliente = retransmitir ? AceitarCliente() : -1;
    if (retransmitir && cliente < 0) return 1;
    if (!retransmitir) std::fprintf(stderr, "ready\n");
    const long leituras = std::atol(argv[argc - 1]);
    static const char hex[] = "0123456789abcdef";
    unsigned char buffer[4096];
    char mensagem[4 + 16 + 2 * sizeof buffer];
    for (long n = 0; n < leituras;) {
        pollfd espera{fd, POLLIN, 0};
        if (::poll(&espera, 1, -1) < 0) return 1;
        const ssize_t lidos = ::read(fd, buffer, sizeof buffer);
        if (lidos <= 0) break;
        if (retransmitir) {
            // A text frame from a server: unmasked, its length in one byte or in two more.
            const std::size_t carga = 10 + 2 * std::size_t(lidos);
            std::size_t i = 0;
            mensagem[i++] = char(0x81);
            if (carga < 126) {
                mensagem[i++] = char(carga);
            } else {
                mensagem[i++] = 126;
                mensagem[i++] = char(carga >> 8);
                mensagem[i++] = char(carga & 0xFF);
            }
            std::memcpy(mensagem + i, "{\"raw\":\"", 8);
            i += 8;
            for (ssize_t k = 0; k < lidos; ++k) {
                mensagem[i++] = hex[buffer[k] >> 4];
                mensagem[i++] = hex[buffer[k] & 15];
            }
            mensagem[i++] = '"';
            mensagem[i++] = '}';
            if (::write(cliente, mensagem, i) != ssize_t(i)) return 1;
        } else {
            timespec agora;
            ::clock_gettime(CLOCK_MONOTONIC, &agora);
            std::printf("%lld ", static_cast<long long>(agora.tv_sec) * 1000000000LL + agora.tv_nsec);
            for (ssize_t i = 0; i < lidos; ++i)
                std::printf("%02x", buffer[i]);
            std::printf("\n");
            std::fflush(stdout);
        }
        ++n;
    }
    return 0;
}
