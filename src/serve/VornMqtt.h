#pragma once
// TVornMqtt: publishes the service's scales to an MQTT broker through libmosquitto,
// driven by the owning thread's event loop (a notifier on the client's socket and a
// housekeeping timer), so a broker that is slow, gone or silent never holds up
// anything else on that thread.
//
// Topics under PREFIX/<service id>:
//   online              "true" while connected, retained; the connection's last will
//                       sets it to "false" when the service dies
//   <scale>/state       the scale's latest reading record as JSON, retained
//   <scale>/online      "true"/"false", retained
// While the broker is away nothing is queued; on every (re)connection the service's
// flag and every scale's current flag and reading are published again, so the broker
// holds the present and not a backlog.
#include "VornLeitura.h"
#include "VornMqttConfig.h"

#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

struct mosquitto;

class TVornMqtt : public QObject {
    Q_OBJECT
public:
    // What is known of a scale now, for publishing again after a reconnection.
    struct TBalanca {
        QString Id;
        bool Online = false;
        std::optional<TVornLeitura> Ultima;
    };
    using TEstadoAtual = std::function<QList<TBalanca>()>;

    TVornMqtt(TVornMqttConfig config, TEstadoAtual estadoAtual, QObject* pai = nullptr);
    ~TVornMqtt() override;

    // Starts connecting; returns at once.
    void Iniciar();
    bool Conectado() const { return fFase == TFase::Conectado; }

    // A scale's reading changed: its record becomes the retained state.
    void PublicarLeitura(const TVornLeitura& leitura);
    // A scale went online or offline.
    void PublicarOnline(const QString& balanca, bool online);

Q_SIGNALS:
    // One line for the service log on each change of the connection.
    void Registro(const QString& linha);

private:
    enum class TFase { Parado, Conectando, Conectado, Esperando };

    void NovoCliente();
    void Conectar();
    void Falhou(const QString& motivo);
    void Conectou(int codigo);
    void Acompanhar();
    void Publicar(const QString& topico, const QByteArray& conteudo);
    void Ler();
    void Escrever();

    static void AoConectar(mosquitto*, void* obj, int codigo);

    TVornMqttConfig fConfig;
    TEstadoAtual fEstadoAtual;
    mosquitto* fCliente = nullptr;
    TFase fFase = TFase::Parado;
    bool fJaTentou = false; // the first attempt uses the client Iniciar checked
    bool fFalhaRegistrada = false;
    int fEspera = 0; // ms before the next attempt
    std::unique_ptr<QSocketNotifier> fLeitura;
    std::unique_ptr<QSocketNotifier> fEscrita;
    QTimer fManutencao; // keep-alive and retries inside libmosquitto
    QTimer fTentativa;  // the next connection attempt
    QTimer fPrazo;      // a connection that is not accepted in time is dropped
};
