#pragma once
// TVornMqtt: publishes the service's scales to an MQTT broker through libmosquitto.
// The connection lives in a thread of its own: resolving the broker's name, connecting
// and the TLS handshake block in libmosquitto, and nothing the broker or the resolver
// does may hold up the HTTP side or the scales.  Publishing is a call that returns at
// once: a reading from any thread (each scale's own, where it is made), the rest from
// the owning thread.  That thread is never joined (it may sit in the resolver for as
// long as the resolver likes): it holds only state it shares with this object and
// ends by itself once told to stop.
//
// Topics under PREFIX/<service id>:
//   online              "true" while connected, retained; the connection's last will
//                       sets it to "false" when the service dies
//   <scale>/state       the scale's latest reading record as JSON, retained
//   <scale>/online      "true"/"false", retained; nothing until the scale's worker
//                       has tried its port, so a restart never shows a scale that
//                       is there as gone for a moment (the service's flag covers
//                       the time the service is away)
// While the broker is away nothing is queued; on every (re)connection the service's
// flag and every scale's current flag and reading are published again, so the broker
// holds the present and not a backlog.
//
// With discovery, every connection also announces each scale as a sensor, retained,
// on TVornMqttConfig::TopicoAnuncio.
//
// Every connection then looks at what the broker keeps under this service's own topics
// (<scale>/online, <scale>/state, and its announcements with discovery): what belongs
// to a scale no longer configured (left by an earlier run) is cleared with an empty
// retained message, and the subscription is dropped once the broker has handed all of
// it over (a mark published on PREFIX/<service id>/sync, not retained, comes back
// after it).
#include "VornLeitura.h"
#include "VornMqttConfig.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TVornMqtt : public QObject {
    Q_OBJECT
public:
    // What is known of a scale now, for publishing again after a reconnection.
    struct TBalanca {
        QString Id;
        std::optional<bool> Online; // nothing while the worker has not tried the port
        std::optional<TVornLeitura> Ultima;
    };
    using TEstadoAtual = std::function<QList<TBalanca>()>;

    TVornMqtt(TVornMqttConfig config, TEstadoAtual estadoAtual, QObject* pai = nullptr);
    // Says goodbye when connected (the service's flag set to false, then a clean
    // disconnect), waiting a second at most for it to leave; an attempt still
    // resolving or connecting is abandoned, and the broker's will says the rest.
    ~TVornMqtt() override;

    // Sets up the client (settings that cannot work raise EVornErro here) and starts
    // connecting in the connection's thread; returns at once.
    void Iniciar();
    bool Conectado() const;

    // A scale's reading changed: its record becomes the retained state.
    void PublicarLeitura(const TVornLeitura& leitura);
    // A scale went online or offline.
    void PublicarOnline(const QString& balanca, bool online);

Q_SIGNALS:
    // One line for the service log on each change of the connection.
    void Registro(const QString& linha);

private:
    struct TConexao;
    // On this thread, once the connection's thread reports the broker's yes.
    void Conectou();
    // Announcement of the scales configured now.
    void Anunciar();
    // The clearing of what earlier runs left: subscribes, and once the broker grants it
    // (Assinou) publishes the mark; what arrives meanwhile goes through Recebido.
    void Limpar();
    void Assinou(int mid);
    void Recebido(const QString& topico, bool vazia);
    QString TopicoMarca() const;
    QList<QByteArray> FiltrosDaLimpeza() const;
    // `aceitar`, when given, decides under the connection's lock whether it goes.
    void Publicar(const QString& topico, const QByteArray& conteudo,
                  const std::function<bool(TConexao&)>& aceitar = {});

    TVornMqttConfig fConfig;
    TEstadoAtual fEstadoAtual;
    std::shared_ptr<TConexao> fConexao; // shared with the connection's thread
    int fAssinaturaLimpeza = -1;        // the message id of the clearing's subscription
};
