#pragma once
// TVornMqttConfig: where and how the service publishes its scales to an MQTT broker.
// The same settings come from the command line (--mqtt, --mqtt-ca, ...) and from the
// [mqtt] section of the configuration file (url, ca, ...); one table names both.
#include "VornOpcao.h"

#include <QString>
#include <QStringList>

#include <array>

struct TVornMqttConfig {
    QString Servidor;
    int Porta = 1883;
    bool Tls = false;  // mqtts://
    QString ArquivoCa; // empty with TLS: the system's certificate authorities
    QString Prefixo = QStringLiteral("vornbal");
    QString IdServico; // the host name unless set
    int Qos = 1;
    QString Usuario;
    QString ArquivoSenha;
    QString Senha; // read from ArquivoSenha by ValidarConfigMqtt
    // Announce each scale as a sensor to home automation that discovers them (Home
    // Assistant, openHAB) under this prefix.
    bool Descoberta = false;
    QString PrefixoDescoberta = QStringLiteral("homeassistant");

    // "vornbal-<service id>": one per service, so lanes never take each other's
    // session on the broker.
    QString IdCliente() const { return QStringLiteral("vornbal-") + IdServico; }
    QString TopicoServico() const { return Prefixo + QLatin1Char('/') + IdServico; }
    // The discovery level of this service: the service id as NivelDeDescoberta makes
    // it, "_" and the first 8 hex digits of the SHA-1 of the id as given, so that two
    // services whose ids clean to the same ("lane.1", "lane_1") never share it (and
    // never clear each other's announcements).
    QString NoDeDescoberta() const;
    // DISCOVERY_PREFIX/sensor/NoDeDescoberta(): this service's announcements are the
    // levels below.
    QString TopicoAnuncios() const;
    // TopicoAnuncios()/<scale id as a discovery level>/config.
    QString TopicoAnuncio(const QString& balanca) const;
};

using TOpcaoMqtt = TOpcaoConfig<TVornMqttConfig>;
extern const std::array<TOpcaoMqtt, 9> OpcoesMqtt;

// A configuration with the defaults: the host name as the service id.
TVornMqttConfig ConfigMqttPadrao();

// Checks what single settings cannot (a CA file needs mqtts:// and must be readable, a
// user needs a password file, the prefix and the service id together fit in a topic)
// and reads the password file (see LerSegredo).  Raises through RecusarOpcao, naming
// "mqtt KEY".
void ValidarConfigMqtt(TVornMqttConfig& config);

// With discovery, scales whose ids differ only where NivelDeDescoberta replaces
// characters ("front.1", "front_1") would be one sensor: refused naming both.
void ValidarDescoberta(const TVornMqttConfig& config, const QStringList& balancas);

// An id as a level of a discovery topic, which takes only A-Z a-z 0-9 _ and -: every
// other character becomes '_'.
QString NivelDeDescoberta(const QString& id);

// A text MQTT carries as a string (a topic, the client id, the user): no control
// character (C0, DEL, C1), no non-character (U+FDD0-U+FDEF, U+xFFFE, U+xFFFF), no lone
// surrogate, at most 65535 bytes of UTF-8.  The client library refuses the others only
// once the service runs.
bool TextoMqttValido(const QString& texto);

// A topic level the service may publish under: a TextoMqttValido, not empty, no '/',
// no wildcard, not starting with '$' (the broker's own topics).
bool NivelDeTopicoValido(const QString& nivel);
