#pragma once
// TVornTrabalhadorBalanca: one scale of the service.  It owns one TVornBAL and lives on
// a thread with an event loop, so that a slow or silent scale never delays another
// scale or the HTTP side: its own thread, or, for a serial scale in monitor mode, whose
// work never waits, the service's I/O thread, shared with the other such scales and the
// live clients (TVornCentral).
//
// While the port is open the worker watches it (TVornVigia): in monitor mode what
// arrives is read at once and divided into the model's frames, each its own reading in
// the order they came (bytes after the last complete frame wait for the rest); in the
// other modes unasked bytes are dropped, so the next request reads a fresh answer.  A port that
// fails (hang-up, end of file, I/O error, TCP reset or close) makes the scale offline
// at once, the watch is switched off (a hung-up port wakes it for ever), the
// port is closed, and it is reopened after 0.5 s, 1 s, 2 s ... up to 10 s between
// attempts until the scale answers again.  A serial path that is missing for the
// moment is simply not open yet: nothing is ever created in its place, and only a
// character device is ever opened.
#include "VornConfigBalanca.h"
#include "VornEstadoBalanca.h"
#include "VornInterrupcao.h"
#include "VornLeitura.h"
#include "VornRecuo.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class TVornBAL;
class TVornFluxo;
class TVornVigia;

class TVornTrabalhadorBalanca : public QObject {
    Q_OBJECT
public:
    // The read time-out of a poll.
    static constexpr int TempoSondagemMs = 2000;

    explicit TVornTrabalhadorBalanca(TVornConfigBalanca config);
    ~TVornTrabalhadorBalanca() override;

    // The operations below run on the worker's thread (queue them there).
    // Builds the component and opens the port (or schedules the retry).
    void Iniciar();
    // Closes the port and drops the component; nothing runs afterwards.
    void Encerrar();
    // A fresh reading on demand, within `tempoMs`; with `estavel`, reads again while
    // the weight is unstable or the read failed, until the time-out.  Answers with Lido.
    void Ler(quint64 pedido, int tempoMs, bool estavel);

    // From any thread: request `pedido` takes no further exchange (its client has gone).
    void Cancelar(quint64 pedido) { fCancelado.store(pedido); }
    // From any thread: no request takes a further exchange (the service stops), and the
    // exchange in progress stops waiting for the scale.
    void Interromper();

Q_SIGNALS:
    // Every reading taken, and the offline record when the port is lost.
    void LeituraFeita(const TVornLeitura& leitura);
    // Online with the port as the log shows it, or offline with the reason, which
    // names the port and the remedy: once per change of state, and again while offline
    // only when the reason changes.
    void EstadoMudou(TVornEstadoBalanca estado, const QString& detalhe);
    void Lido(quint64 pedido, const TVornLeitura& leitura);

private:
    void Abrir();
    void FicarOffline(const QString& motivo);
    // Offline when the port has failed; true while online.
    bool VerificarPorta();
    void PortaLegivel();
    // Reads what came and records its frames; false when nothing came.
    bool LerChegadas();
    void Sondar();
    bool Online() const { return fEstado == TVornEstadoBalanca::Online; }
    bool Parar(quint64 pedido) const { return fInterrompido.load() || fCancelado.load() == pedido; }
    // One LePeso: its record, numbered and announced, or the offline record when the
    // port failed meanwhile.
    TVornLeitura LerUmaVez(int tempoMs);
    // Keeps `leitura` as the last and announces it.
    TVornLeitura Publicar(TVornLeitura leitura);

    TVornConfigBalanca fConfig;
    std::unique_ptr<TVornBAL> fBal;
    std::unique_ptr<TVornFluxo> fFluxo; // monitor mode: the stream of fBal's frames
    std::unique_ptr<TVornVigia> fAviso;
    QTimer* fReabrir = nullptr;  // child: moves to the worker's thread with it
    QTimer* fSondagem = nullptr; // child
    TVornRecuo fRecuo;           // the pause before the next reopen
    TVornEstadoBalanca fEstado = TVornEstadoBalanca::Aguardando;
    QString fMotivo; // the offline reason last said
    bool fEncerrado = false;
    quint64 fSeq = 0;
    TVornLeitura fUltima;
    std::atomic<quint64> fCancelado{0};
    std::atomic<bool> fInterrompido{false};
    TVornInterrupcao fInterrupcao; // set once interrupted: the port's waits watch it
};
