// `vornbal serve` publishing a scale to a real Mosquitto broker: the scale is a
// pseudo-terminal answering each request with Toledo replies written from the
// protocol's layouts, the subscriber an independent client.
#include "ApoioCli.h"
#include "AssinanteMqtt.h"
#include "BalancaPty.h"
#include "MosquittoPrivado.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char Enq = 0x05;
// Layout B: STX, a blank, the weight with its decimal point, ETX.
const QByteArray Doze5 = QByteArray::fromHex("022031322e35303003");
const QByteArray Vinte5 = QByteArray::fromHex("022032352e30303003");

const QString Servico = QStringLiteral("vornbal/lane1");
const QString Estado = Servico + QStringLiteral("/scale1/state");

double Peso(const TMensagemMqtt& m) {
    return QJsonDocument::fromJson(m.Conteudo).object()[QStringLiteral("weight")].toDouble();
}

auto PesoE(double kg) {
    return [kg](const TMensagemMqtt& m) { return Peso(m) == kg; };
}

bool Texto(const TMensagemMqtt& m, const char* texto) {
    return m.Conteudo == texto;
}

class ServicoMqtt : public ::testing::Test {
protected:
    void SetUp() override {
        EXIGIR_PARTE_REAL(broker.Pronto(), broker.Motivo());
        balanca.Responder(Enq, {Doze5});
    }
    // One Toledo scale polled every 100 ms, published as service lane1.
    std::unique_ptr<TServicoCli> Servir(const QStringList& mais = {}) {
        auto servico = std::make_unique<TServicoCli>(
            QStringList{"--model", "balToledo", "--port", balanca.Caminho(), "--mode", "poll", "--interval",
                        "100", "--mqtt", broker.Url(), "--service-id", "lane1"} +
            mais);
        EXPECT_FALSE(servico->Base().isEmpty()) << servico->Erros().toStdString();
        return servico;
    }

    TMosquittoPrivado broker;
    TBalancaPty balanca;
};

TEST_F(ServicoMqtt, ASteadyWeightIsPublishedOnceAndStaysRetained) {
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Assinado());
    auto servico = Servir();
    ASSERT_TRUE(assinante.Esperar(Estado, 10000, PesoE(12.5)));
    const int pedidos = balanca.Pedidos();
    const size_t publicados = assinante.Mensagens(Estado).size();
    ASSERT_TRUE(RodarEventos(10000, [&] { return balanca.Pedidos() >= pedidos + 5; })) << "not polled";
    RodarEventos(300); // the last poll's reading would have reached the subscriber
    EXPECT_EQ(assinante.Mensagens(Estado).size(), publicados) << "the same reading published again";

    TAssinanteMqtt depois(broker.Porta());
    const auto estado = depois.Esperar(Estado, 5000);
    ASSERT_TRUE(estado);
    EXPECT_TRUE(estado->Retida);
    const QJsonObject j = QJsonDocument::fromJson(estado->Conteudo).object();
    EXPECT_EQ(j["scale"].toString(), QStringLiteral("scale1"));
    EXPECT_EQ(j["status"].toString(), QStringLiteral("stable"));
    EXPECT_EQ(j["weight"].toDouble(), 12.5);
    EXPECT_EQ(j["reply_hex"].toString(), QString::fromLatin1(Doze5.toHex()));
    for (const QString& topico : {Servico + "/online", Servico + "/scale1/online"}) {
        const auto flag = depois.Esperar(topico, 5000);
        ASSERT_TRUE(flag) << topico.toStdString();
        EXPECT_TRUE(flag->Retida);
        EXPECT_EQ(flag->Conteudo, "true");
    }
}

TEST_F(ServicoMqtt, AChangeOfWeightIsPublished) {
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Assinado());
    auto servico = Servir();
    ASSERT_TRUE(assinante.Esperar(Estado, 10000, PesoE(12.5)));
    balanca.Responder(Enq, {Vinte5});
    EXPECT_TRUE(assinante.Esperar(Estado, 5000, PesoE(25)));
}

// The broker, not the dead service, says so: the connection's last will.
TEST_F(ServicoMqtt, KillingTheServiceSetsItsFlagToFalse) {
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Assinado());
    auto servico = Servir();
    ASSERT_TRUE(
        assinante.Esperar(Servico + "/scale1/online", 10000, [](auto& m) { return Texto(m, "true"); }));
    servico->Matar();
    ASSERT_TRUE(assinante.Esperar(Servico + "/online", 5000, [](auto& m) { return Texto(m, "false"); }));
    // The scale's own flag cannot change any more; readers combine it with the service's.
    EXPECT_EQ(assinante.Mensagens(Servico + "/scale1/online").back().Conteudo, "true");
}

// A clean stop says goodbye by hand, since a clean disconnection cancels the will.
TEST_F(ServicoMqtt, AStoppedServiceSaysItIsOffline) {
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Assinado());
    auto servico = Servir();
    ASSERT_TRUE(assinante.Esperar(Estado, 10000, PesoE(12.5)));
    EXPECT_EQ(servico->Parar(), 0);
    EXPECT_TRUE(assinante.Esperar(Servico + "/online", 5000, [](auto& m) { return Texto(m, "false"); }));
}

// Consumers may alarm on a scale's false: a restart shows the service going away and
// coming back, never the scale that stayed there.
TEST_F(ServicoMqtt, ARestartNeverShowsAScaleThatIsThereAsOffline) {
    TAssinanteMqtt assinante(broker.Porta(), Servico + "/#");
    ASSERT_TRUE(assinante.Assinado());
    const auto verdadeiro = [](auto& m) { return Texto(m, "true"); };
    auto servico = Servir();
    ASSERT_TRUE(assinante.Esperar(Servico + "/scale1/online", 10000, verdadeiro));
    ASSERT_TRUE(assinante.Esperar(Estado, 10000, PesoE(12.5)));
    EXPECT_EQ(servico->Parar(), 0);
    servico = Servir();
    ASSERT_TRUE(assinante.Esperar(Servico + "/online", 10000, verdadeiro, 2)) << "not back";
    ASSERT_TRUE(assinante.Esperar(Servico + "/scale1/online", 10000, verdadeiro, 1));
    balanca.Responder(Enq, {Vinte5});
    ASSERT_TRUE(assinante.Esperar(Estado, 10000, PesoE(25)));
    for (const TMensagemMqtt& m : assinante.Mensagens(Servico + "/scale1/online"))
        EXPECT_EQ(m.Conteudo, "true");
    QList<QByteArray> servicoOnline;
    for (const TMensagemMqtt& m : assinante.Mensagens(Servico + "/online"))
        servicoOnline << m.Conteudo;
    // The goodbye, and the will when a loaded machine ends the process before the
    // goodbye has left.
    EXPECT_TRUE(servicoOnline.contains("false"));
    EXPECT_EQ(servicoOnline.last(), "true");
}

// What Home Assistant and openHAB read to make the scale a sensor, written out by hand.
TEST_F(ServicoMqtt, DiscoveryAnnouncesTheScaleAsAWeightSensor) {
    const TResultadoCli versao = Vornbal({"--version"});
    ASSERT_TRUE(versao.out.startsWith(QLatin1String("vornbal "))) << versao.out.toStdString();
    const QString sw = versao.out.mid(8).trimmed();
    TAssinanteMqtt assinante(broker.Porta(), QStringLiteral("ha/#"));
    ASSERT_TRUE(assinante.Assinado());
    auto servico = Servir({"--id", "front.1", "--mqtt-discovery", "--mqtt-discovery-prefix", "ha"});
    const auto anuncio = assinante.Esperar(QStringLiteral("ha/sensor/lane1/front_1/config"), 10000);
    ASSERT_TRUE(anuncio) << servico->Erros().toStdString();
    const QByteArray esperado = R"({
        "unique_id": "vornbal_lane1_front.1",
        "name": "front.1",
        "state_topic": "vornbal/lane1/front.1/state",
        "value_template": "{{ value_json.weight if value_json.status == 'stable' else none }}",
        "json_attributes_topic": "vornbal/lane1/front.1/state",
        "unit_of_measurement": "kg",
        "device_class": "weight",
        "state_class": "measurement",
        "availability": [{"topic": "vornbal/lane1/online"}, {"topic": "vornbal/lane1/front.1/online"}],
        "payload_available": "true",
        "payload_not_available": "false",
        "availability_mode": "all",
        "device": {"identifiers": ["vornbal_lane1"], "name": "vornbal lane1", "model": "vornbal serve",
                   "sw_version": "SW"}
    })";
    const QJsonDocument json = QJsonDocument::fromJson(anuncio->Conteudo);
    ASSERT_TRUE(json.isObject()) << anuncio->Conteudo.toStdString();
    EXPECT_EQ(json, QJsonDocument::fromJson(QByteArray(esperado).replace("SW", sw.toUtf8())))
        << anuncio->Conteudo.toStdString();
    // The topics it names are the ones the scale is published on.
    EXPECT_TRUE(assinante.Mensagens(QStringLiteral("ha/sensor/lane1/front_1/config")).size() == 1);
    TAssinanteMqtt estado(broker.Porta(), QStringLiteral("vornbal/#"));
    for (const char* topico :
         {"vornbal/lane1/front.1/state", "vornbal/lane1/online", "vornbal/lane1/front.1/online"})
        EXPECT_TRUE(estado.Esperar(QLatin1String(topico), 10000)) << topico;
}

// The broker goes away while the weight changes: the scale is read all along, and the
// weight it has now is there once the broker is back.
TEST_F(ServicoMqtt, AfterTheBrokerRestartsTheLatestWeightArrives) {
    auto servico = Servir();
    {
        TAssinanteMqtt assinante(broker.Porta());
        ASSERT_TRUE(assinante.Esperar(Estado, 10000, PesoE(12.5)));
    }
    broker.Parar();
    balanca.Responder(Enq, {Vinte5});
    const int pedidos = balanca.Pedidos();
    EXPECT_TRUE(RodarEventos(10000, [&] { return balanca.Pedidos() >= pedidos + 10; }))
        << "reading stopped with the broker";
    ASSERT_TRUE(broker.Iniciar());

    TAssinanteMqtt depois(broker.Porta());
    const auto estado = depois.Esperar(Estado, 15000, PesoE(25));
    ASSERT_TRUE(estado) << "the weight read while the broker was away never arrived";
    for (const QString& topico : {Servico + "/online", Servico + "/scale1/online"})
        EXPECT_TRUE(depois.Esperar(topico, 5000, [](auto& m) { return Texto(m, "true"); }))
            << topico.toStdString();
}

// The configuration file's [mqtt] section, with the command line's --mqtt-prefix winning.
TEST_F(ServicoMqtt, TheConfigurationFilesMqttSectionIsUsed) {
    QTemporaryDir pasta;
    QFile ini(pasta.filePath(QStringLiteral("store.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[mqtt]\nurl = " + broker.Url().toUtf8() +
        "\nservice_id = lane9\nprefix = ignored\n\n[front]\nmodel = balToledo\nmode = poll\ninterval = 100\n"
        "port = " +
        balanca.Caminho().toUtf8() + "\n");
    ini.close();
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Assinado());
    TServicoCli servico({"--config", ini.fileName(), "--mqtt-prefix", "chain/store12"});
    EXPECT_TRUE(assinante.Esperar(QStringLiteral("chain/store12/lane9/front/state"), 10000, PesoE(12.5)));
}

struct TCasoUso {
    const char* nome;
    QStringList argumentos;
    const char* mensagem;
};

TEST(ServicoMqttUso, SettingsThatCannotWorkAreUsageErrors) {
    const QStringList balanca = {"serve",      "--model",  "balToledo",  "--port",
                                 "/dev/ttyS0", "--listen", "127.0.0.1:0"};
    const TCasoUso casos[] = {
        {"password in the URL", {"--mqtt", "mqtt://lane:secret@127.0.0.1"}, "password"},
        {"QoS 2", {"--mqtt", "mqtt://127.0.0.1", "--mqtt-qos", "2"}, "qos"},
        {"a CA without TLS", {"--mqtt", "mqtt://127.0.0.1", "--mqtt-ca", VORNBAL_EXE}, "mqtts"},
        {"a password file without a user",
         {"--mqtt", "mqtt://127.0.0.1", "--mqtt-password-file", "/dev/null"},
         "user"},
        {"a prefix but no broker", {"--mqtt-prefix", "store"}, "no broker"},
        {"a wildcard in the service id",
         {"--mqtt", "mqtt://127.0.0.1", "--service-id", "lane+"},
         "--service-id"},
        {"a wildcard in the discovery prefix",
         {"--mqtt", "mqtt://127.0.0.1", "--mqtt-discovery", "--mqtt-discovery-prefix", "ha/+"},
         "--mqtt-discovery-prefix"},
    };
    for (const TCasoUso& c : casos) {
        const TResultadoCli r = Vornbal(balanca + c.argumentos);
        EXPECT_EQ(r.saida, 2) << c.nome;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.mensagem))) << c.nome << ": " << r.err.toStdString();
    }
}

TEST(ServicoMqttUso, ScalesThatWouldBeOneSensorAreAUsageError) {
    QTemporaryDir pasta;
    QFile ini(pasta.filePath(QStringLiteral("store.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[mqtt]\nurl = mqtt://127.0.0.1\ndiscovery = true\n\n"
              "[front.1]\nmodel = balToledo\nport = /dev/ttyS0\n\n"
              "[front_1]\nmodel = balToledo\nport = /dev/ttyS1\n");
    ini.close();
    const TResultadoCli r = Vornbal({"serve", "--config", ini.fileName(), "--listen", "127.0.0.1:0"});
    EXPECT_EQ(r.saida, 2);
    EXPECT_TRUE(r.err.contains(QLatin1String("front.1 and front_1"))) << r.err.toStdString();
}

} // namespace
