#pragma once
// TSimuladorBalanca: a scale on the far side of a pseudo-terminal, a serial port or a
// TCP port.  It answers each request byte with the next reply (the last one
// repeating), or sends the replies unasked at a fixed interval, optionally late and in
// pieces, and on a pseudo-terminal optionally only to a reader at the speed it plays.
#include "VornInterrupcao.h"
#include "VornSimSistema.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <vector>

struct TConfigSimulador {
    QList<QByteArray> Respostas; // in order; the last one repeats
    int VezesDaPrimeira = 1;     // readings the first reply answers before the next one comes
    QByteArray Pedidos;          // each of these bytes that arrives is one request
    int FluxoMs = 0;             // > 0: the next reply goes out every FluxoMs ms, requests are not answered
    int AtrasoMs = 0;            // wait before answering a request
    int Pedaco = 0;              // > 0: replies go out in pieces of this many bytes
    int Baud = 0; // > 0: on a pseudo-terminal, a reader at another speed is neither answered nor sent to
};

// Pause between two pieces of a reply sent in pieces.
constexpr int IntervaloPedacoMs = 20;
// Replies a client may have pending (asked for, or streamed, and not yet written):
// beyond them the oldest not yet begun is dropped, so a flood of requests, or a reader
// that stops reading, costs no more memory than this.
constexpr int RespostasPendentesMaximas = 64;
// Pause in accepting connections when the process is out of descriptors.
constexpr int PausaSemDescritoresMs = 100;

class TVornDevice;

class TSimuladorBalanca {
public:
    explicit TSimuladorBalanca(TConfigSimulador config);
    ~TSimuladorBalanca();
    TSimuladorBalanca(const TSimuladorBalanca&) = delete;
    TSimuladorBalanca& operator=(const TSimuladorBalanca&) = delete;

    // Creates the pseudo-terminal; returns the path a reader opens (/dev/pts/N).
    QString AbrirPty();
    // Listens on host:porta; returns "TCP:host:port" with the port actually bound
    // (so a porta of 0 picks a free one), an IPv6 host in brackets: "TCP:[::1]:4001".
    QString EscutarTcp(const QString& host, int porta);

    // Plays the scale on the serial port `device` holds open (a COM port on Windows,
    // the far end of a null modem from the reader's), with the line settings it was
    // opened with; returns the port's name.  The device outlives the serving.
    QString UsarSerial(TVornDevice& device);

    // Serves until Parar.  Failures to open raise std::runtime_error with the
    // system's message; once serving only a serial port that fails raises (the port
    // layer's error): a pseudo-terminal or a TCP port never does.
    void Executar();
    // Safe from a signal handler and from another thread.
    void Parar();

    int PedidosRecebidos() const { return fPedidos; }

private:
    using Relogio = std::chrono::steady_clock;
    struct Pendente {
        Relogio::time_point quando; // when its first piece is due
        QByteArray resposta;
        qsizetype enviados = 0; // bytes already moved to the output
    };
    struct Conexao {
        TDescritorSim fd = SemDescritor;
        bool pty = false;
        std::deque<Pendente> agenda; // oldest first, at most RespostasPendentesMaximas
        QByteArray saida;            // due, not yet written
    };

    QByteArray ProximaResposta();
    // The streaming turn: at `proximo` the next reply is scheduled on every line, and
    // `proximo` moves on; returns when the next turn is due (never when not streaming).
    Relogio::time_point Fluir(Relogio::time_point agora, Relogio::time_point& proximo);
    // Each request byte among `bytes` schedules the next reply.
    void Pedir(Conexao& c, QByteArrayView bytes, Relogio::time_point agora);
    // A real line at the wrong speed carries nothing the other side can read.
    bool OuveNaVelocidade(const Conexao& c) const;
    void Agendar(Conexao& c, const QByteArray& resposta, Relogio::time_point quando) const;
    // Moves the pieces that are due to the output; returns when the next one is due.
    Relogio::time_point Vencer(Conexao& c, Relogio::time_point agora) const;
    void Ler(Conexao& c, Relogio::time_point agora);
    bool Escrever(Conexao& c);
    void Aceitar();
    void ExecutarDescritores();
    void ExecutarSerial();

    TConfigSimulador fConfig;
    std::vector<Conexao> fConexoes;
    TDescritorSim fEscuta = SemDescritor;
    TDescritorSim fEscravo = SemDescritor; // kept open: the line stays up between readers
    TVornDevice* fSerial = nullptr;        // the serial port played, when one is
    TAcordadorSim fAcordar;
    TVornInterrupcao fInterromper; // ends the serial port's waits at Parar
    qint64 fRespondidas = 0;
    Relogio::time_point fAceitarApos; // accepting is paused until then
    std::atomic<bool> fParar{false};
    std::atomic<int> fPedidos{0};
};
