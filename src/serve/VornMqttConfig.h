#pragma once
// TVornMqttConfig: where and how the service publishes its scales to an MQTT broker.
// The same settings come from the command line (--mqtt, --mqtt-ca, ...) and from the
// [mqtt] section of the configuration file (url, ca, ...); one table names both.
#include <QString>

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

    // "vornbal-<service id>": one per service, so lanes never take each other's
    // session on the broker.
    QString IdCliente() const { return QStringLiteral("vornbal-") + IdServico; }
    QString TopicoServico() const { return Prefixo + QLatin1Char('/') + IdServico; }
};

struct TOpcaoMqtt {
    const char* Opcao; // on the command line, without "--"
    const char* Chave; // in the [mqtt] section
    const char* Valor; // the value's name in --help
    const char* Descricao;
};
extern const std::array<TOpcaoMqtt, 7> OpcoesMqtt;

// A configuration with the defaults: the host name as the service id.
TVornMqttConfig ConfigMqttPadrao();

// Applies one setting by its key in the [mqtt] section ("url", "qos", ...).  A bad
// value or an unknown key raises EVornErro naming the key.
void DefinirOpcaoMqtt(TVornMqttConfig& config, const QString& chave, const QString& valor);

// Checks what single settings cannot (a CA file needs mqtts://, a user needs a
// password file, the prefix and the service id together fit in a topic) and reads
// the password file (see LerSegredo).  Raises EVornErro naming the key.
void ValidarConfigMqtt(TVornMqttConfig& config);

// A topic level the service may publish under: not empty, no '/', no wildcard, no
// NUL, not starting with '$' (the broker's own topics).
bool NivelDeTopicoValido(const QString& nivel);
