#pragma once
// A TCP peer on the loopback interface for socket tests.  It listens on a free port,
// accepts connections one after the other on its own thread, and for each one plays a
// script of steps: send bytes, pause, wait for bytes from the client, close or reset.
// Everything received is kept with the time of each arrival.
#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class TServidorTcp {
public:
    struct TPasso {
        enum TTipo { Enviar, Pausar, Esperar, Fechar, Reiniciar } Tipo;
        QByteArray Dados; // Enviar: the bytes; Esperar: until this many bytes in total came
        int Ms = 0;       // Pausar
    };
    static TPasso Envia(const QByteArray& d) { return {TPasso::Enviar, d, 0}; }
    static TPasso Pausa(int ms) { return {TPasso::Pausar, {}, ms}; }
    static TPasso Espera(int bytes) { return {TPasso::Esperar, QByteArray(bytes, '\0'), 0}; }
    static TPasso Fecha() { return {TPasso::Fechar, {}, 0}; }
    static TPasso Reinicia() { return {TPasso::Reiniciar, {}, 0}; }

    // The script each accepted connection plays; after it the connection is kept open
    // and read until the client closes it.
    explicit TServidorTcp(QList<TPasso> roteiro = {});
    ~TServidorTcp();
    TServidorTcp(const TServidorTcp&) = delete;
    TServidorTcp& operator=(const TServidorTcp&) = delete;

    int Porta() const { return fPorta; }
    int Conexoes() const { return fConexoes; }

    struct TChegada {
        QByteArray Dados;
        std::chrono::steady_clock::time_point Quando;
    };
    QByteArray Recebido() const;
    std::vector<TChegada> Chegadas() const;
    // Waits until `n` bytes came (true) or `ms` passed (false).
    bool EsperarRecebido(int n, int ms) const;
    // Waits until the client closed its connection (true) or `ms` passed.
    bool EsperarFechamento(int ms) const;

    // A port on which nothing listens (bound, then released).
    static int PortaLivre();

private:
    void Laco();
    void Atender(int fd);
    bool Receber(int fd, int esperaMs);
    qsizetype Total() const;

    int fEscuta = -1;
    int fPorta = 0;
    int fAcordar[2] = {-1, -1};
    QList<TPasso> fRoteiro;
    std::thread fThread;
    std::atomic<bool> fParar{false};
    std::atomic<int> fConexoes{0};
    mutable std::mutex fMutex;
    mutable std::condition_variable fCond;
    std::vector<TChegada> fChegadas;
    qsizetype fTotal = 0;
    bool fClienteFechou = false;
};
