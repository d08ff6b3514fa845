// MQTT on Windows: this build has no MQTT client (libmosquitto, and the OpenSSL its
// TLS needs, are not built for MinGW here), so a service told to publish refuses to
// start, saying so, rather than serving without the broker it was given.
#include "VornMqtt.h"

#include "VornErros.h"

TVornMqtt::TVornMqtt(TVornMqttConfig config, TEstadoAtual estadoAtual, QObject* pai)
    : QObject(pai), fConfig(std::move(config)), fEstadoAtual(std::move(estadoAtual)) {}

TVornMqtt::~TVornMqtt() = default;

void TVornMqtt::Iniciar() {
    throw EVornErro(QStringLiteral("cannot publish to MQTT: the Windows build of VornBAL has no MQTT client; "
                                   "remove the [mqtt] section and the --mqtt options, or publish from a "
                                   "Linux service"));
}

bool TVornMqtt::Conectado() const {
    return false;
}

// Never reached: the service does not start with a broker it cannot reach.
void TVornMqtt::PublicarLeitura(const TVornLeitura&) {}
void TVornMqtt::PublicarOnline(const QString&, bool) {}
