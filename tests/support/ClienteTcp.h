#pragma once
// A raw TCP client on the loopback interface: what no browser would send (heads without
// end, bodies, pipelined requests, WebSocket frames by hand) and everything the peer
// answers, byte for byte.  Blocking calls, each with its own bound; the test decides
// when the client leaves (the object goes).
#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QList>

#include <optional>

// One HTTP answer as it came on the wire.
struct TRespostaBruta {
    QByteArray Linha; // the status line
    QByteArray Cabeca;
    QByteArray Corpo;
    int Status() const { return Linha.split(' ').value(1).toInt(); }
    QByteArray Versao() const { return Linha.split(' ').value(0); }
    // Content-Length, -1 without one.
    qint64 Tamanho() const;
    QJsonObject Objeto() const;
};

// The answers in `dados`, one after the other; `semCorpo` for those to HEAD.
QList<TRespostaBruta> Separar(QByteArray dados, const QList<bool>& semCorpo = {});

class TClienteTcp {
public:
    // Connects to 127.0.0.1:`porta` (or ::1 with `ipv6`); `bufferMinimo` asks for the
    // smallest send and receive buffers the system allows, so that little fits on the
    // way before the peer backs up.  `fd`, when given, is the socket to connect (one
    // made in another network namespace, say).
    explicit TClienteTcp(int porta, bool bufferMinimo = false, int fd = -1, bool ipv6 = false);
    ~TClienteTcp();
    TClienteTcp(const TClienteTcp&) = delete;
    TClienteTcp& operator=(const TClienteTcp&) = delete;

    bool Conectado() const { return fFd >= 0; }
    // Sends everything; false when the peer refused it (closed or reset).
    bool Enviar(const QByteArray& dados);
    // Sends a plain HTTP/1.1 GET of `caminho`, with the Host the client connected to.
    bool Get(const QByteArray& caminho);
    // Sends `bloco` again and again until the peer has something to say, `maximo` bytes
    // went, or the peer stopped taking them for `paradoMs`; the bytes sent.
    qint64 EnviarAteResposta(const QByteArray& bloco, qint64 maximo, int paradoMs = 2000) {
        return EnviarRepetido(bloco, maximo, paradoMs, true);
    }
    // The same, deaf to what the peer says.
    qint64 EnviarSemLer(const QByteArray& bloco, qint64 maximo, int paradoMs = 2000) {
        return EnviarRepetido(bloco, maximo, paradoMs, false);
    }
    // Reads until the peer closes or `ms` pass; `Fechou()` tells which.
    QByteArray LerAteFechar(int ms);
    // Reads until `dados` so far hold `fim` or `ms` pass.
    QByteArray LerAte(const QByteArray& fim, int ms);
    // Reads one whole HTTP answer (its head and Content-Length bytes of body) within
    // `ms`; nothing when it did not come whole.
    std::optional<TRespostaBruta> LerResposta(int ms);
    bool Fechou() const { return fFechou; }

private:
    qint64 EnviarRepetido(const QByteArray& bloco, qint64 maximo, int paradoMs, bool ateResposta);
    // Appends what comes before `limite` to fLido; false on time-out or close.
    bool Receber(const QDeadlineTimer& limite);

    int fFd = -1;
    QByteArray fHost; // as a Host header names it
    bool fFechou = false;
    QByteArray fLido; // read ahead of what the reads returned
};
