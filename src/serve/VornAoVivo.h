#pragma once
// TVornAoVivo: the live WebSocket clients.  Each follows one scale or all of them and
// receives, as JSON text messages:
//   - the reading record (TVornLeitura::JsonCompacto, written once for every client) on
//     every change of status or weight;
//   - {"scale", "state": "online"|"offline", "detail", "ts"} on every state change, for
//     each followed scale when it connects, and as a heartbeat every 5 s.
// A client that reads slowly never holds up the others: past 64 KiB not yet taken by
// its connection, its messages wait in a queue of its own that drops the oldest.
//
// It lives on the I/O thread with the clients' connections and the streaming scales:
// a record made there is written to the clients in the call that made it; one made on
// another scale's thread comes over as a queued call.
#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <list>
#include <memory>

class QThread;
class QTimer;
class TVornCentral;
class TVornClienteAoVivo;
struct TVornLeitura;
enum class TVornEstadoBalanca;

class TVornAoVivo : public QObject {
    Q_OBJECT
public:
    static constexpr int BatimentoMs = 5000;
    static constexpr qint64 LimiteEmVoo = 64 * 1024;
    static constexpr int LimiteFila = 64;

    // Moves to `linha` (the I/O thread; none: stays on this one).
    TVornAoVivo(TVornCentral& central, QThread* linha, QObject* parent = nullptr);
    ~TVornAoVivo() override;

    // From any thread: follows scale `id`, or every scale when `id` is empty.
    void Adicionar(std::unique_ptr<TVornClienteAoVivo> ws, const QString& id);
    // From any thread: closes every client (going away) and returns once it has.
    void Encerrar();
    // From any thread: the clients now, the messages waiting in their queues now, and
    // those dropped from them so far.
    int Clientes() const { return fNumeroClientes.load(); }
    int NaFila() const { return fNaFila.load(); }
    qint64 Descartadas() const { return fDescartadas.load(); }

private:
    struct TCliente;
    struct TEstado {
        bool Online = false;
        QString Detalhe;
    };
    void AdicionarAqui(std::unique_ptr<TVornClienteAoVivo> ws, const QString& id);
    void Enviar(const QString& id, const QByteArray& mensagem);
    void Colocar(TCliente& c, const QByteArray& mensagem);
    void EnviarEstados(TCliente& c);
    QByteArray MensagemDoEstado(const QString& id) const;

    TVornCentral& fCentral;
    QTimer* fBatimento = nullptr; // child
    std::list<std::unique_ptr<TCliente>> fClientes;
    QHash<QString, TEstado> fEstados; // each scale's as last told
    std::atomic<int> fNumeroClientes{0};
    std::atomic<int> fNaFila{0};
    std::atomic<qint64> fDescartadas{0};
};
