#include "VornMqttConfig.h"

#include "VornApresentacao.h"
#include "VornErros.h"
#include "VornSegredo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <QUrl>

namespace {

// What MQTT allows a topic, in bytes of UTF-8.
constexpr qsizetype MaiorTopico = 65535;

[[noreturn]] void Recusar(const QString& chave, const QString& motivo) {
    RecusarOpcao(QStringLiteral("mqtt ") + chave, motivo);
}

const QString FormaUrl = QStringLiteral("expected mqtt://HOST[:PORT] or mqtts://HOST[:PORT]");
const QString FormaPrefixo = QStringLiteral(
    "topic levels separated by '/', none empty, without + # or a leading $, control characters or "
    "non-characters");

void DefinirUrl(TVornMqttConfig& config, const QString& texto, const QString& nome) {
    const QUrl url(texto, QUrl::StrictMode);
    const QString esquema = url.scheme();
    if (!url.isValid() || (esquema != QLatin1String("mqtt") && esquema != QLatin1String("mqtts")))
        RecusarOpcao(nome, FormaUrl);
    // A password in a URL ends up in shell histories, process lists and logs.
    if (!url.userInfo().isEmpty())
        RecusarOpcao(
            nome, QStringLiteral("no user or password in the URL; use the user and password_file settings"));
    if (url.host().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) ||
        url.hasQuery() || url.hasFragment())
        RecusarOpcao(nome, FormaUrl);
    config.Tls = esquema == QLatin1String("mqtts");
    config.Servidor = url.host();
    config.Porta = url.port(config.Tls ? 8883 : 1883);
    if (config.Porta < 1) RecusarOpcao(nome, QStringLiteral("bad port"));
}

// The split keeps empty parts: "site/yard" gives two good levels, while "site/", "a//b" and an
// empty prefix each give an empty one and are refused.
bool PrefixoValido(const QString& prefixo) {
    const QStringList niveis = prefixo.split(QLatin1Char('/'));
    for (const QString& nivel : niveis)
        if (!NivelDeTopicoValido(nivel)) return false;
    return true;
}

// A file the TLS library would only fail to read once the service had started.
void DefinirCa(TVornMqttConfig& config, const QString& valor, const QString& nome) {
    QFile ca(valor);
    if (!QFileInfo(valor).isFile() || !ca.open(QIODevice::ReadOnly))
        RecusarOpcao(nome, QStringLiteral("cannot read '%1'%2")
                               .arg(valor, ca.exists() ? QStringLiteral(": ") + ca.errorString()
                                                       : QStringLiteral(": no such file")));
    config.ArquivoCa = valor;
}

void DefinirPrefixo(TVornMqttConfig& config, const QString& valor, const QString& nome) {
    if (!PrefixoValido(valor)) RecusarOpcao(nome, FormaPrefixo);
    config.Prefixo = valor;
}

void DefinirIdServico(TVornMqttConfig& config, const QString& valor, const QString& nome) {
    if (!NivelDeTopicoValido(valor))
        RecusarOpcao(nome, QStringLiteral("one topic level: not empty, without / + # or a leading $, control "
                                          "characters or non-characters"));
    config.IdServico = valor;
}

void DefinirQos(TVornMqttConfig& config, const QString& valor, const QString& nome) {
    if (valor != QLatin1String("0") && valor != QLatin1String("1"))
        RecusarOpcao(nome, QStringLiteral("0 or 1"));
    config.Qos = valor.toInt();
}

void DefinirUsuario(TVornMqttConfig& config, const QString& valor, const QString& nome) {
    if (!TextoMqttValido(valor))
        RecusarOpcao(nome,
                     QStringLiteral("no control characters or non-characters, at most %1 bytes of UTF-8")
                         .arg(MaiorTopico));
    config.Usuario = valor;
}

void DefinirArquivoSenha(TVornMqttConfig& config, const QString& valor, const QString&) {
    config.ArquivoSenha = valor;
}

void DefinirDescoberta(TVornMqttConfig& config, const QString& valor, const QString& nome) {
    if (valor != QLatin1String("true") && valor != QLatin1String("false"))
        RecusarOpcao(nome, QStringLiteral("true or false"));
    config.Descoberta = valor == QLatin1String("true");
}

void DefinirPrefixoDescoberta(TVornMqttConfig& config, const QString& valor, const QString& nome) {
    if (!PrefixoValido(valor)) RecusarOpcao(nome, FormaPrefixo);
    config.PrefixoDescoberta = valor;
}

} // namespace

const std::array<TOpcaoMqtt, 9> OpcoesMqtt{{
    {"mqtt", "url", "URL",
     "Publish to this MQTT broker: mqtt://HOST[:PORT] (1883) or mqtts://HOST[:PORT] (8883).", false,
     DefinirUrl},
    {"mqtt-ca", "ca", "FILE", "Certificate authorities for mqtts:// (default: the system's).", false,
     DefinirCa},
    {"mqtt-prefix", "prefix", "PREFIX", "First topic level (default: vornbal).", false, DefinirPrefixo},
    {"service-id", "service_id", "ID", "This service's topic level and client id (default: the host name).",
     false, DefinirIdServico},
    {"mqtt-qos", "qos", "0|1", "Quality of service of what is published (default: 1).", false, DefinirQos},
    {"mqtt-user", "user", "USER", "User name on the broker.", false, DefinirUsuario},
    {"mqtt-password-file", "password_file", "FILE", "File whose first line is the broker password.", false,
     DefinirArquivoSenha},
    {"mqtt-discovery", "discovery", nullptr,
     "Announce each scale as a sensor for Home Assistant or openHAB discovery.", false, DefinirDescoberta},
    {"mqtt-discovery-prefix", "discovery_prefix", "PREFIX",
     "First topic level(s) of the announcements (default: homeassistant).", false, DefinirPrefixoDescoberta},
}};

TVornMqttConfig ConfigMqttPadrao() {
    TVornMqttConfig config;
    config.IdServico = QSysInfo::machineHostName();
    return config;
}

void DefinirOpcaoMqtt(TVornMqttConfig& config, const QString& chave, const QString& valor) {
    const TOpcaoMqtt* opcao = OpcaoDaChave(OpcoesMqtt, chave);
    if (!opcao) Recusar(chave, QStringLiteral("unknown setting"));
    opcao->Definir(config, valor, QStringLiteral("mqtt ") + chave);
}

void ValidarConfigMqtt(TVornMqttConfig& config) {
    if (config.Servidor.isEmpty()) Recusar(QStringLiteral("url"), QStringLiteral("no broker given"));
    if (!config.ArquivoCa.isEmpty() && !config.Tls)
        Recusar(QStringLiteral("ca"), QStringLiteral("a certificate authority needs mqtts://"));
    if (!NivelDeTopicoValido(config.IdServico))
        Recusar(QStringLiteral("service_id"), QStringLiteral("the host name is no topic level; set one"));
    // The longest topic is PREFIX/ID/<scale id of 64>/online; the client id
    // "vornbal-ID" is shorter.
    const qsizetype resto =
        MaiorTopico - QByteArrayLiteral("//").size() - 64 - QByteArrayLiteral("/online").size();
    const qsizetype prefixo = config.Prefixo.toUtf8().size();
    if (prefixo + 1 > resto)
        Recusar(QStringLiteral("prefix"),
                QStringLiteral("longer than a topic of %1 bytes allows").arg(MaiorTopico));
    if (prefixo + config.IdServico.toUtf8().size() > resto)
        Recusar(QStringLiteral("service_id"),
                QStringLiteral("with the prefix, longer than a topic of %1 bytes allows").arg(MaiorTopico));
    // The announcements' longest topic: DISCOVERY_PREFIX/sensor/NODE/<scale id of 64>/config.
    const qsizetype restoAnuncio = MaiorTopico - QByteArrayLiteral("/sensor//").size() - 64 -
                                   QByteArrayLiteral("/config").size() -
                                   config.NoDeDescoberta().toUtf8().size();
    if (config.Descoberta && config.PrefixoDescoberta.toUtf8().size() > restoAnuncio)
        Recusar(
            QStringLiteral("discovery_prefix"),
            QStringLiteral("with the service id, longer than a topic of %1 bytes allows").arg(MaiorTopico));
    if (config.ArquivoSenha.isEmpty()) return;
    if (config.Usuario.isEmpty())
        Recusar(QStringLiteral("password_file"), QStringLiteral("a password needs a user"));
    try {
        config.Senha = QString::fromUtf8(LerSegredo(config.ArquivoSenha));
    } catch (const EVornErro& e) {
        Recusar(QStringLiteral("password_file"), e.Mensagem());
    }
}

bool TextoMqttValido(const QString& texto) {
    const QList<uint> pontos = texto.toUcs4();
    for (const uint c : pontos) {
        const bool controle = CaractereDeControle(c);
        const bool naoCaractere = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
        const bool substituto = c >= 0xD800 && c <= 0xDFFF; // a lone half of a pair
        if (controle || naoCaractere || substituto) return false;
    }
    return texto.toUtf8().size() <= MaiorTopico;
}

bool NivelDeTopicoValido(const QString& nivel) {
    if (nivel.isEmpty() || nivel.startsWith(QLatin1Char('$')) || !TextoMqttValido(nivel)) return false;
    for (const QChar c : nivel)
        if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#')) return false;
    return true;
}

QString TVornMqttConfig::NoDeDescoberta() const {
    const QByteArray resumo = QCryptographicHash::hash(IdServico.toUtf8(), QCryptographicHash::Sha1);
    return NivelDeDescoberta(IdServico) + QLatin1Char('_') + QString::fromLatin1(resumo.left(4).toHex());
}

QString TVornMqttConfig::TopicoAnuncios() const {
    return PrefixoDescoberta + QStringLiteral("/sensor/") + NoDeDescoberta();
}

// For service "lane1" and scale "front.1" under the default prefix:
// homeassistant/sensor/lane1/front_1/config.
QString TVornMqttConfig::TopicoAnuncio(const QString& balanca) const {
    return TopicoAnuncios() + QLatin1Char('/') + NivelDeDescoberta(balanca) + QStringLiteral("/config");
}

// Without discovery the replaced ids are not used in topics, so ids that coincide do no harm.
void ValidarDescoberta(const TVornMqttConfig& config, const QStringList& balancas) {
    if (!config.Descoberta) return;
    // From each level to the id that took it first, so that the refusal can name both scales. An
    // id listed twice is refused as well.
    QHash<QString, QString> porNivel;
    for (const QString& id : balancas) {
        const QString nivel = NivelDeDescoberta(id);
        const auto outra = porNivel.constFind(nivel);
        if (outra != porNivel.constEnd())
            Recusar(QStringLiteral("discovery"),
                    QStringLiteral("scales %1 and %2 would be announced as one sensor (%3); rename one")
                        .arg(*outra, id, nivel));
        porNivel.insert(nivel, id);
    }
}

// Goes by code points, not UTF-16 units, so a character outside the basic plane becomes one '_'
// and not two: "doca 2é" gives "doca_2_". The result is plain ASCII, and different ids may give
// the same one.
QString NivelDeDescoberta(const QString& id) {
    QString nivel;
    for (const char32_t c : id.toUcs4()) {
        const bool permitido = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == '-';
        nivel += permitido ? QChar(c) : QLatin1Char('_');
    }
    return nivel;
}
