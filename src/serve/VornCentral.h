#pragma once
// TVornCentral: the service's hub on the main thread.  It starts one worker thread per
// scale, keeps each scale's state, last reading and counters, and hands requests for a
// fresh reading to the scale's worker, one exchange at a time.
//
// Front ends (HTTP, WebSocket, MQTT) plug in here: LeituraMudou for every reading whose
// status or weight differs from the scale's previous one, EstadoMudou for every
// online/offline change, Leituras() for the current record of every scale.
#include "VornConfigBalanca.h"
#include "VornLeitura.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class TVornTrabalhadorBalanca;

class TVornCentral : public QObject {
    Q_OBJECT
public:
    // Requests for a fresh reading one scale takes at once, the one being served
    // included; more are refused until one is answered.
    static constexpr int MaximoEsperando = 8;

    struct TEstado {
        TVornConfigBalanca Config;
        bool Online = false;
        std::optional<TVornLeitura> Ultima;
        QString Detalhe; // the port when online, the reason when offline
        quint64 Leituras = 0;
        quint64 Erros = 0;      // readings with status error
        quint64 Reconexoes = 0; // back online after having been online
        int Esperando = 0;
        bool JaEsteveOnline = false;
    };
    enum class TPedido { Aceito, Desconhecida, Ocupada };
    using TAoLer = std::function<void(const TVornLeitura&)>;

    explicit TVornCentral(const QList<TVornConfigBalanca>& balancas, QObject* parent = nullptr);
    ~TVornCentral() override;

    // Starts every worker.
    void Iniciar();
    // Closes every port and stops every worker thread; waits for them.
    void Encerrar();

    QStringList Ids() const { return fIds; }
    const TEstado* Estado(const QString& id) const;
    // The current record of every scale that has one, in the order of Ids().
    QList<TVornLeitura> Leituras() const;

    // A fresh reading of scale `id` within `tempoMs` (see TVornTrabalhadorBalanca::Ler);
    // `aoLer` runs on this thread with the answer.
    TPedido PedirLeitura(const QString& id, int tempoMs, bool estavel, TAoLer aoLer);

Q_SIGNALS:
    void LeituraMudou(const TVornLeitura& leitura);
    void EstadoMudou(const QString& id, bool online);

private:
    struct TBalanca;
    void AoLerNovo(TBalanca& b, const TVornLeitura& leitura);
    void AoMudarEstado(TBalanca& b, bool online, const QString& detalhe);

    QStringList fIds;
    std::vector<std::unique_ptr<TBalanca>> fBalancas;
    QHash<QString, TBalanca*> fPorId;
    QHash<quint64, std::pair<TBalanca*, TAoLer>> fPedidos;
    quint64 fProximoPedido = 0;
};
