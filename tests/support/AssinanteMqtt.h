#pragma once
// An independent MQTT client for tests and benchmarks: its own libmosquitto
// connection on its own network thread, subscribed to a filter, keeping every
// message with the time it arrived.  Waiting runs the caller's event loop, so a
// publisher living on the same thread keeps working meanwhile.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct mosquitto;

struct TMensagemMqtt {
    QString Topico;
    QByteArray Conteudo;
    bool Retida = false; // delivered as the retained message of a new subscription
    std::chrono::steady_clock::time_point Chegada;
};

class TAssinanteMqtt {
public:
    // Connects to 127.0.0.1:`porta` and subscribes to `filtro` at QoS 1.
    TAssinanteMqtt(int porta, const QString& filtro = QStringLiteral("#"));
    ~TAssinanteMqtt();
    TAssinanteMqtt(const TAssinanteMqtt&) = delete;
    TAssinanteMqtt& operator=(const TAssinanteMqtt&) = delete;

    // True once the broker confirmed the subscription (waits up to 5 s).
    bool Assinado();

    std::vector<TMensagemMqtt> Mensagens(const QString& topico) const;
    // The first message on `topico` (from the n-th on) that `condicao` accepts,
    // waiting up to `ms`.
    std::optional<TMensagemMqtt> Esperar(const QString& topico, int ms,
                                         const std::function<bool(const TMensagemMqtt&)>& condicao = {},
                                         size_t aPartirDe = 0);
    // Runs the event loop for `ms` and returns what came on `topico` meanwhile.
    std::vector<TMensagemMqtt> Durante(const QString& topico, int ms);

private:
    static void AoReceber(mosquitto*, void* obj, const struct mosquitto_message* m);
    static void AoAssinar(mosquitto*, void* obj, int, int, const int*);
    static void AoConectar(mosquitto*, void* obj, int rc);

    QByteArray fFiltro;
    mosquitto* fCliente = nullptr;
    mutable std::mutex fMutex;
    std::condition_variable fCond;
    std::vector<TMensagemMqtt> fMensagens;
    bool fAssinado = false;
};
