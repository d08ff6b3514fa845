#include "ClienteTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TClienteTcp::TClienteTcp(int porta, bool bufferMinimo) {
    fFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bufferMinimo) {
        const int buffer = 1024; // the system raises it to its minimum
        ::setsockopt(fFd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        ::setsockopt(fFd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    }
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(quint16(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fFd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0) {
        ::close(fFd);
        fFd = -1;
    }
}

TClienteTcp::~TClienteTcp() {
    if (fFd >= 0) ::close(fFd);
}

bool TClienteTcp::Enviar(const QByteArray& dados) {
    qsizetype feito = 0;
    while (feito < dados.size()) {
        const ssize_t n = ::send(fFd, dados.constData() + feito, size_t(dados.size() - feito), MSG_NOSIGNAL);
        if (n <= 0) return false;
        feito += n;
    }
    return true;
}

qint64 TClienteTcp::EnviarRepetido(const QByteArray& bloco, qint64 maximo, int paradoMs, bool ateResposta) {
    qint64 enviados = 0;
    const short eventos = ateResposta ? POLLIN | POLLOUT : POLLOUT;
    while (enviados < maximo) {
        struct pollfd pf {
            fFd, eventos, 0
        };
        if (::poll(&pf, 1, paradoMs) <= 0) break; // the peer takes nothing more
        if (pf.revents & (POLLIN | POLLERR | POLLHUP)) break;
        // A partial send goes on where it stopped: the block may be frames.
        const qsizetype desde = qsizetype(enviados % bloco.size());
        const ssize_t n =
            ::send(fFd, bloco.constData() + desde, size_t(bloco.size() - desde), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) break;
        enviados += n;
    }
    return enviados;
}

bool TClienteTcp::Receber(const QDeadlineTimer& limite) {
    struct pollfd pf {
        fFd, POLLIN, 0
    };
    if (fFechou || ::poll(&pf, 1, int(limite.remainingTime())) <= 0) return false;
    char b[65536];
    const ssize_t n = ::recv(fFd, b, sizeof b, 0);
    if (n <= 0) {
        fFechou = true;
        return false;
    }
    fLido.append(b, n);
    return true;
}

QByteArray TClienteTcp::LerAte(const QByteArray& fim, int ms) {
    const QDeadlineTimer limite(ms);
    while (!fLido.contains(fim) && Receber(limite)) {
    }
    const qsizetype i = fLido.indexOf(fim);
    const QByteArray lido = i < 0 ? fLido : fLido.left(i + fim.size());
    fLido.remove(0, lido.size());
    return lido;
}

QByteArray TClienteTcp::LerAteFechar(int ms) {
    const QDeadlineTimer limite(ms);
    while (Receber(limite)) {
    }
    QByteArray lido;
    lido.swap(fLido);
    return lido;
}
