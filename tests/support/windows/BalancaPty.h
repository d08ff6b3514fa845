#pragma once
// A scale on the far side of a COM port, as the Windows suites under Wine see it:
// the Linux scale peer (tests/peer) holds a real pseudo-terminal whose slave side is
// linked as a COM port of the Wine prefix, and plays the scale on its master side
// as the Linux fixture of the same name does (scripted replies, the last one
// repeating; delays, split replies, silence, hang-up).  This object starts the peer
// and drives it over a loopback control connection; the peer ends when it closes.
#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>

class TBalancaPty {
public:
    TBalancaPty();
    ~TBalancaPty();
    TBalancaPty(const TBalancaPty&) = delete;
    TBalancaPty& operator=(const TBalancaPty&) = delete;

    // The port's name, e.g. COM12.
    QString Caminho() const { return fCaminho; }
    // The line settings the port was given, as the pseudo-terminal has them:
    // "baud databits parity stopbits flow", e.g. "9600 8 N 1 -" ("rtscts", "xonxoff").
    QByteArray Linha() const;

    // Each byte of `gatilho` that arrives is one request; it is answered with the
    // next reply (the last one repeats).  An empty list answers nothing.
    void Responder(char gatilho, const QList<QByteArray>& respostas);
    // Wait before answering, and send each answer in pieces of `tamanho` bytes with
    // `intervaloMs` between them.
    void Atrasar(int ms);
    void Fatiar(int tamanho, int intervaloMs);
    // Stops (true) or resumes reading what the device sends, so its writes back up.
    void PararLeitura(bool parar);

    // Bytes sent now, unasked.
    void Enviar(const QByteArray& bytes);
    // Closes the master side: the port sees a hang-up.
    void Desligar();

    // Everything the device sent so far, and how many requests were counted.
    QByteArray Recebido() const;
    int Pedidos() const;
    // Waits until at least `n` bytes were received (true) or `ms` passed (false).
    bool EsperarRecebido(int n, int ms) const;
    // When the `i`-th byte received (from 0) was read on the peer's side; it must have come.
    std::chrono::steady_clock::time_point ChegadaDoByte(qsizetype i) const;

private:
    // One command line to the peer, and its one-line answer.
    QByteArray Comando(const QByteArray& linha) const;

    uintptr_t fControle; // the control connection's socket
    QString fCaminho;
};
