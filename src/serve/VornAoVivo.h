#pragma once
// TVornAoVivo: the live WebSocket clients.  Each follows one scale or all of them and
// receives, as JSON text messages:
//   - the reading record (TVornLeitura::JsonCompacto, written once for every client) on
//     every change of status or weight;
//   - {"scale", "state": "online"|"offline", "detail", "ts"} on every state change, for
//     each followed scale when it connects, and as a heartbeat every 5 s.
// A client that reads slowly never holds up the others: past 64 KiB not yet taken by
// its connection, its messages wait in a queue of its own that drops the oldest.
#include <QObject>
#include <QString>

#include <list>
#include <memory>

class QTimer;
class TVornCentral;
class TVornClienteAoVivo;
struct TVornLeitura;

class TVornAoVivo : public QObject {
    Q_OBJECT
public:
    static constexpr int BatimentoMs = 5000;
    static constexpr qint64 LimiteEmVoo = 64 * 1024;
    static constexpr int LimiteFila = 64;

    explicit TVornAoVivo(TVornCentral& central, QObject* parent = nullptr);
    ~TVornAoVivo() override;

    // Follows scale `id`, or every scale when `id` is empty.
    void Adicionar(std::unique_ptr<TVornClienteAoVivo> ws, const QString& id);
    // Closes every client (going away).
    void Encerrar();
    int Clientes() const { return int(fClientes.size()); }
    // Messages waiting in the clients' queues now, and dropped from them so far.
    int NaFila() const;
    qint64 Descartadas() const { return fDescartadas; }

private:
    struct TCliente;
    void Enviar(const QString& id, const QByteArray& mensagem);
    void Colocar(TCliente& c, const QByteArray& mensagem);
    void EnviarEstados(TCliente& c);
    QByteArray MensagemDoEstado(const QString& id) const;

    TVornCentral& fCentral;
    QTimer* fBatimento = nullptr; // child
    std::list<std::unique_ptr<TCliente>> fClientes;
    qint64 fDescartadas = 0;
};
