#pragma once
// One HTTP/1.1 GET on a bare loopback socket, as a script or a device would send it:
// the test decides when the client leaves, and the socket may come from another
// network namespace.  Blocking reads with a bound; the service is another process.
#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

class TPedidoCru {
public:
    // Connects `fd` (a new socket when -1) to 127.0.0.1:`porta` and sends GET `caminho`.
    TPedidoCru(quint16 porta, const QByteArray& caminho, int fd = -1)
        : fFd(fd >= 0 ? fd : ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(porta);
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fFd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0) return;
        const QByteArray pedido =
            "GET " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(porta) + "\r\n\r\n";
        fEnviado = ::send(fFd, pedido.constData(), size_t(pedido.size()), MSG_NOSIGNAL) == pedido.size();
    }
    ~TPedidoCru() { Fechar(); }
    TPedidoCru(const TPedidoCru&) = delete;
    TPedidoCru& operator=(const TPedidoCru&) = delete;

    bool Enviado() const { return fEnviado; }

    // Reads until the whole answer (its head and Content-Length bytes of body) is in,
    // for at most `ms`; whether it came.
    bool Esperar(int ms) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!Completo() && fFd >= 0) {
            const auto resta =
                std::chrono::ceil<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now())
                    .count();
            if (resta <= 0) return false;
            pollfd p{fFd, POLLIN, 0};
            if (::poll(&p, 1, int(resta)) <= 0) continue;
            char bloco[4096];
            const ssize_t n = ::recv(fFd, bloco, sizeof bloco, 0);
            if (n <= 0) break;
            fRecebido.append(bloco, n);
        }
        return Completo();
    }
    // "HTTP/1.1 503 ..." gives 503; 0 before an answer.
    int Status() const { return fRecebido.startsWith("HTTP/1.") ? fRecebido.mid(9, 3).toInt() : 0; }
    QByteArray Corpo() const {
        const qsizetype fim = fRecebido.indexOf("\r\n\r\n");
        return fim < 0 ? QByteArray() : fRecebido.mid(fim + 4);
    }

    // The client leaves.
    void Fechar() {
        if (fFd >= 0) ::close(fFd);
        fFd = -1;
    }

private:
    bool Completo() const {
        const qsizetype fim = fRecebido.indexOf("\r\n\r\n");
        if (fim < 0) return false;
        for (const QByteArray& linha : fRecebido.left(fim).split('\n'))
            if (linha.toLower().startsWith("content-length:"))
                return fRecebido.size() - fim - 4 >= linha.mid(15).trimmed().toLongLong();
        return true;
    }

    int fFd;
    bool fEnviado = false;
    QByteArray fRecebido;
};
