/*
 * A blocking TCP client that sends arbitrary bytes and cuts HTTP answers out of what comes back.
 * Receber is the one place that reads the socket: it appends to a buffer from which LerAte,
 * LerAteFechar and LerResposta take their share, leaving any surplus for the next call. Each of
 * these reads sets one deadline for all its rounds. Once the peer has closed or failed, no more is
 * read, but buffered bytes can still be taken.
 */
#include "ClienteTcp.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

qint64 TRespostaBruta::Tamanho() const {
    // The pattern needs a line break on both sides, so it matches a whole header line in any case;
    // the last header matches because Cabeca keeps its closing blank line.
    const QRegularExpression tamanho(QStringLiteral("\r\ncontent-length: *(\\d+)\r\n"),
                                     QRegularExpression::CaseInsensitiveOption);
    const auto m = tamanho.match(QString::fromLatin1(Cabeca));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

QJsonObject TRespostaBruta::Objeto() const {
    return QJsonDocument::fromJson(Corpo).object();
}

QList<TRespostaBruta> Separar(QByteArray dados, const QList<bool>& semCorpo) {
    QList<TRespostaBruta> respostas;
    while (!dados.isEmpty()) {
        const qsizetype fim = dados.indexOf("\r\n\r\n");
        if (fim < 0) break;
        TRespostaBruta r;
        r.Cabeca = dados.left(fim + 4);
        r.Linha = r.Cabeca.left(r.Cabeca.indexOf("\r\n"));
        // An answer to HEAD may announce a length yet carries no body; taking it at its word would
        // swallow the next answer. Positions beyond the list count as having a body, and no
        // Content-Length counts as an empty one.
        const qint64 n = semCorpo.value(respostas.size()) ? 0 : std::max<qint64>(r.Tamanho(), 0);
        r.Corpo = dados.mid(fim + 4, n);
        dados.remove(0, fim + 4 + n);
        respostas << r;
    }
    return respostas;
}

// A socket passed as `fd` becomes this object's own: it is closed on a failed connect or at
// destruction.
TClienteTcp::TClienteTcp(int porta, bool bufferMinimo, int fd, bool ipv6)
    : fFd(fd >= 0 ? fd : ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      fHost((ipv6 ? "[::1]:" : "127.0.0.1:") + QByteArray::number(porta)) {
    // Set before connecting, because the receive window offered in the handshake depends on the
    // buffer.
    if (bufferMinimo) {
        const int buffer = 1024; // the system raises it to its minimum
        ::setsockopt(fFd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        ::setsockopt(fFd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    }
    int ligado = -1;
    if (ipv6) {
        sockaddr_in6 endereco{};
        endereco.sin6_family = AF_INET6;
        endereco.sin6_port = htons(quint16(porta));
        endereco.sin6_addr = in6addr_loopback;
        ligado = ::connect(fFd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco);
    } else {
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(quint16(porta));
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ligado = ::connect(fFd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco);
    }
    if (ligado != 0) {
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
        // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would end the
        // test process.
        const ssize_t n = ::send(fFd, dados.constData() + feito, size_t(dados.size() - feito), MSG_NOSIGNAL);
        if (n <= 0) return false;
        feito += n;
    }
    return true;
}

bool TClienteTcp::Get(const QByteArray& caminho) {
    return Enviar("GET " + caminho + " HTTP/1.1\r\nHost: " + fHost + "\r\n\r\n");
}

// `bloco` must not be empty, since its size is a divisor below. `maximo` is checked only between
// sends, so the total can pass it by less than one block.
qint64 TClienteTcp::EnviarRepetido(const QByteArray& bloco, qint64 maximo, int paradoMs, bool ateResposta) {
    qint64 enviados = 0;
    // Without POLLIN, an answer does not end the sending, but poll reports errors and hang-ups
    // unasked.
    const short eventos = ateResposta ? POLLIN | POLLOUT : POLLOUT;
    while (enviados < maximo) {
        struct pollfd pf {
            fFd, eventos, 0
        };
        if (::poll(&pf, 1, paradoMs) <= 0) break; // the peer takes nothing more
        if (pf.revents & (POLLIN | POLLERR | POLLHUP)) break;
        // A partial send goes on where it stopped: the block may be frames.
        const qsizetype desde = qsizetype(enviados % bloco.size());
        // With a block of 10 bytes and 14 sent, this goes on at offset 4. MSG_DONTWAIT takes what
        // fits now; a blocking send could wait past `paradoMs` for room for the rest.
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
    // A spent deadline gives poll a zero wait, so bytes already there are still taken.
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
    // Without `fim` in time, everything read so far is returned and leaves the buffer.
    const QByteArray lido = i < 0 ? fLido : fLido.left(i + fim.size());
    fLido.remove(0, lido.size());
    return lido;
}

QByteArray TClienteTcp::LerAteFechar(int ms) {
    const QDeadlineTimer limite(ms);
    while (Receber(limite)) {
    }
    QByteArray lido;
    // Includes what earlier reads left over.
    lido.swap(fLido);
    return lido;
}

std::optional<TRespostaBruta> TClienteTcp::LerResposta(int ms) {
    const QDeadlineTimer limite(ms);
    for (;;) {
        const qsizetype fim = fLido.indexOf("\r\n\r\n");
        if (fim >= 0) {
            TRespostaBruta r;
            r.Cabeca = fLido.left(fim + 4);
            const qint64 n = std::max<qint64>(r.Tamanho(), 0);
            // The buffer is touched only once the answer is whole, so after a time-out a later
            // call can complete it. With `fim` at 76 and a length of 20, that takes 100 bytes; a
            // pipelined answer behind them stays for the next call.
            if (fLido.size() >= fim + 4 + n) {
                r = Separar(fLido.left(fim + 4 + n)).value(0);
                fLido.remove(0, fim + 4 + n);
                return r;
            }
        }
        if (!Receber(limite)) return std::nullopt;
    }
}
