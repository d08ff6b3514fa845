#pragma once
// TVornCentral: the service's hub on the main thread.  It starts one worker per scale,
// each asked scale and each TCP scale on a thread of its own, the serial scales that
// send by themselves (monitor mode) on the I/O thread, keeps each scale's state, last
// reading and counters, and hands requests for a fresh reading to the scale's worker,
// one at a time.
//
// A reading is recorded on the thread that made it (the last record and the counters,
// read by the hub when it needs them) and goes to the front ends from there: the hub
// hears of a streaming scale's frame only while requests wait for one, so that a frame
// on its way to the live clients wakes no other thread.
//
// Requests wait their turn here, not in the worker's queue, so that one whose client
// has gone can be taken out before it reaches the scale, and one whose time-out runs
// out while it waits is answered then and there.  A request's time-out counts from its
// arrival: the worker gets what is left of it.  A scale in monitor mode sends by
// itself and is never asked: every request waiting on it is answered by the first
// frame read after its arrival (with `estavel`, the first stable one), all of them
// sharing that record, or at its time-out.
//
// Front ends (HTTP, WebSocket, MQTT) plug in here: LeituraMudou for every reading whose
// status or weight differs from the scale's previous one, EstadoMudou for every
// change of a scale's state, both emitted on the scale's worker's thread, in the call
// that made them; Leituras() for the current record of every scale, from any thread.
#include "VornConfigBalanca.h"
#include "VornEstadoBalanca.h"
#include "VornLeitura.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class TVornTrabalhadorBalanca;

// One line of the service log on standard error.
void RegistrarServico(const QString& linha);

class TVornCentral : public QObject {
    Q_OBJECT
public:
    // Requests for a fresh reading one scale takes at once, the one being served
    // included; more are refused until one is answered.
    static constexpr int MaximoEsperando = 8;

    struct TEstado {
        TVornConfigBalanca Config;
        TVornEstadoBalanca Estado = TVornEstadoBalanca::Aguardando;
        std::optional<TVornLeitura> Ultima;
        QString Detalhe; // the port when online, the reason when offline
        quint64 Leituras = 0;
        quint64 Erros = 0;                         // readings with status error
        quint64 Reconexoes = 0;                    // back online after having been offline
        int Esperando = 0;                         // requests queued or at the scale
        std::chrono::milliseconds TempoDaTroca{0}; // the last exchange's, from the request to its reading

        bool Online() const { return Estado == TVornEstadoBalanca::Online; }
    };
    // How a request for a fresh reading ends.  Refused at its arrival: a scale of
    // no such id (Desconhecida), one not online (Offline), one with MaximoEsperando
    // requests already (Ocupada), or the service stopping (Parada).  Once accepted:
    // with a reading (Lida), at its time-out while still queued (Prazo), unanswered
    // because the service stops (Parada), or with the scale lost while it was at the
    // scale or queued (Offline).
    enum class TFim { Lida, Desconhecida, Offline, Ocupada, Prazo, Parada };
    using TAoLer = std::function<void(TFim fim, const TVornLeitura& leitura)>;

    // The streaming serial scales' workers live on `linha` (none: on the hub's thread).
    explicit TVornCentral(const QList<TVornConfigBalanca>& balancas, QThread* linha = nullptr,
                          QObject* parent = nullptr);
    ~TVornCentral() override;

    // Starts every worker.
    void Iniciar();
    // Answers every waiting request (TFim::Parada), closes every port and stops every
    // worker thread; waits for them, which is at most the exchange each is in.
    void Encerrar();

    QStringList Ids() const { return fIds; }
    // What is known of scale `id` now; nothing for no such id.
    std::optional<TEstado> Estado(const QString& id) const;
    // From any thread: the current record of every scale that has one, in the order of Ids().
    QList<TVornLeitura> Leituras() const;

    // A fresh reading of scale `id` within `tempoMs` from now (see
    // TVornTrabalhadorBalanca::Ler; in monitor mode, the next frame).  `aoLer` runs once on this thread with
    // how it ended and the reading taken (for Lida; otherwise the scale's last record, or an empty one):
    // before this returns when the request is refused.  The request's number, for Cancelar, when it is
    // accepted.
    std::optional<quint64> PedirLeitura(const QString& id, int tempoMs, bool estavel, TAoLer aoLer);
    // Drops request `numero` unanswered (its client has gone): a queued one never
    // reaches the scale, one at the scale ends at its next exchange.  A request already
    // answered is no longer known and is left alone.
    void Cancelar(quint64 numero);
    // The seconds a request refused as Ocupada would wait for its turn and its own
    // exchange: (the requests waiting + 1) x the last exchange's time (or, before any, the
    // time the one at the scale has taken so far), rounded up, at least 1.
    int SegundosAteVaga(const QString& id) const;

Q_SIGNALS:
    void LeituraMudou(const TVornLeitura& leitura);
    void EstadoMudou(const QString& id, TVornEstadoBalanca estado, const QString& detalhe);

private:
    struct TBalanca;
    struct TPedidoLeitura;
    // Why a request for scale `b` (null: no such id) is refused; nothing to accept it.
    std::optional<TFim> Recusa(const TBalanca* b) const;
    // On the worker's thread: records `leitura` and tells whoever it concerns.
    void Registrar(TBalanca& b, const TVornLeitura& leitura);
    static std::optional<TVornLeitura> Ultima(const TBalanca& b);
    // A scale in monitor mode: never asked, its requests wait for its frames.
    static bool SoEscuta(const TBalanca& b);
    // Answers the requests waiting on such a scale that `leitura`, made at `feita`, answers:
    // those that arrived before it was made.
    void Responder(TBalanca& b, const TVornLeitura& leitura, std::chrono::steady_clock::time_point feita);
    void AoMudarEstado(TBalanca& b, TVornEstadoBalanca estado, const QString& detalhe);
    void AoConcluir(TBalanca& b, quint64 numero, const TVornLeitura& leitura);
    // Answers the queued requests whose time-out has run out, hands the next one to
    // the worker when it is free and sets the timer for the next time-out.
    void Avancar(TBalanca& b);
    void Contar(TBalanca& b);

    QThread* fLinha;
    QStringList fIds;
    std::vector<std::unique_ptr<TBalanca>> fBalancas;
    QHash<QString, TBalanca*> fPorId;
    QHash<quint64, TBalanca*> fPedidos; // every request queued or at a scale
    quint64 fProximoPedido = 0;
    bool fEncerrado = false;
};
