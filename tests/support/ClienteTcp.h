#pragma once
// A raw TCP client on the loopback interface: what no browser would send (heads without
// end, bodies, pipelined requests, WebSocket frames by hand) and everything the peer
// answers, byte for byte.  Blocking calls, each with its own bound.
#include <QByteArray>
#include <QDeadlineTimer>

class TClienteTcp {
public:
    // Connects to 127.0.0.1:`porta`; `bufferMinimo` asks for the smallest send and receive
    // buffers the system allows, so that little fits on the way before the peer backs up.
    explicit TClienteTcp(int porta, bool bufferMinimo = false);
    ~TClienteTcp();
    TClienteTcp(const TClienteTcp&) = delete;
    TClienteTcp& operator=(const TClienteTcp&) = delete;

    bool Conectado() const { return fFd >= 0; }
    // Sends everything; false when the peer refused it (closed or reset).
    bool Enviar(const QByteArray& dados);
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
    bool Fechou() const { return fFechou; }

private:
    qint64 EnviarRepetido(const QByteArray& bloco, qint64 maximo, int paradoMs, bool ateResposta);
    // Appends what comes before `limite` to fLido; false on time-out or close.
    bool Receber(const QDeadlineTimer& limite);

    int fFd = -1;
    bool fFechou = false;
    QByteArray fLido; // read ahead of what LerAte returned
};
