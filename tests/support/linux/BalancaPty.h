#pragma once
// A scale on the far side of a real pseudo-terminal.  The device under test opens
// Caminho(); a thread on the master side plays the scale: it answers requests with
// scripted replies (the last one repeating), or streams, delays, splits replies into
// pieces, stays silent or hangs up.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class TBalancaPty {
public:
    TBalancaPty();
    ~TBalancaPty();
    TBalancaPty(const TBalancaPty&) = delete;
    TBalancaPty& operator=(const TBalancaPty&) = delete;

    // The slave side's path, e.g. /dev/pts/7.
    QString Caminho() const { return fCaminho; }
    // The fixture's own descriptor of the slave side: the line settings the device
    // applies to the port can be read (and disturbed) through it.
    int DescritorEscravo() const { return fEscravo; }

    // Each byte of `gatilho` that arrives is one request; it is answered with the
    // next reply (the last one repeats).  An empty list answers nothing.
    void Responder(char gatilho, const QList<QByteArray>& respostas);
    // Wait before answering, and send each answer in pieces of `tamanho` bytes with
    // `intervaloMs` between them.
    void Atrasar(int ms) { fAtraso = ms; }
    void Fatiar(int tamanho, int intervaloMs) {
        fPedaco = tamanho;
        fIntervaloPedaco = intervaloMs;
    }

    // Stops (true) or resumes reading what the device sends, so its writes back up.
    void PararLeitura(bool parar) { fLeituraParada = parar; }

    // Bytes sent now, unasked.
    void Enviar(const QByteArray& bytes);
    // Closes the master side: the slave sees a hang-up.
    void Desligar();

    // Everything the device sent so far, and how many requests were counted.
    QByteArray Recebido() const;
    int Pedidos() const { return fPedidos; }
    // Waits until at least `n` bytes were received (true) or `ms` passed (false).
    bool EsperarRecebido(int n, int ms) const;
    // When the `i`-th byte received (from 0) was read on the master side; it must have come.
    std::chrono::steady_clock::time_point ChegadaDoByte(qsizetype i) const;

private:
    void Laco();
    void Escrever(const QByteArray& bytes);

    int fMestre = -1;
    int fEscravo = -1; // kept open so the master never sees a hang-up between opens
    QString fCaminho;
    std::thread fThread;
    std::atomic<bool> fParar{false};
    int fAcordar[2] = {-1, -1};

    mutable std::mutex fMutex;
    mutable std::condition_variable fCond;
    QByteArray fRecebido;
    // The end offset in fRecebido of each read, with its time.
    std::vector<std::pair<qsizetype, std::chrono::steady_clock::time_point>> fLeituras;
    char fGatilho = 0;
    bool fComGatilho = false;
    QList<QByteArray> fRespostas;
    int fProxima = 0;
    std::atomic<int> fPedidos{0};
    std::atomic<int> fAtraso{0};
    std::atomic<int> fPedaco{0};
    std::atomic<int> fIntervaloPedaco{0};
    std::atomic<bool> fLeituraParada{false};
};
