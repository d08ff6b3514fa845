// `vornbal serve` publishing a scale to a real Mosquitto broker: the scale is a
// pseudo-terminal answering each request with Toledo replies written from the
// protocol's layouts, the subscriber an independent client.
#include "ApoioCli.h"
#include "AssinanteMqtt.h"
#include "BalancaPty.h"
#include "MosquittoPrivado.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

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

// Where a discovery payload breaks the rules of the keys Home Assistant documents
// (descoberta_sensor.json, beside this test): unknown keys, wrong types, missing
// required keys, keys that apply only beside another, payloads of the list's items.
QStringList FaltasDoAnuncio(const QJsonObject& anuncio) {
    QFile arquivo(QStringLiteral(VORNBAL_TESTES_MQTT "/descoberta_sensor.json"));
    if (!arquivo.open(QIODevice::ReadOnly)) return {QStringLiteral("no fixture")};
    const QJsonObject regras = QJsonDocument::fromJson(arquivo.readAll()).object();
    QStringList faltas;
    const auto tipo = [](const QJsonValue& v, const QString& esperado) {
        if (esperado == QLatin1String("string")) return v.isString();
        if (esperado == QLatin1String("list")) return v.isArray();
        if (esperado == QLatin1String("map")) return v.isObject();
        if (esperado == QLatin1String("boolean")) return v.isBool();
        if (esperado == QLatin1String("integer")) return v.isDouble() && v.toDouble() == qint64(v.toDouble());
        return false;
    };
    const auto conferir = [&](const QJsonObject& o, const QJsonObject& chaves, const QString& onde) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!chaves.contains(it.key()))
                faltas << onde + it.key() + QStringLiteral(": not a documented key");
            else if (!tipo(it.value(), chaves[it.key()].toString()))
                faltas << onde + it.key() + QStringLiteral(": not a ") + chaves[it.key()].toString();
    };
    conferir(anuncio, regras["sensor"].toObject(), QString());
    for (const QJsonValue& chave : regras["required"].toArray())
        if (!anuncio.contains(chave.toString())) faltas << chave.toString() + QStringLiteral(": missing");
    const QJsonObject umDe = regras["one_of"].toObject();
    for (auto it = umDe.begin(); it != umDe.end(); ++it)
        if (anuncio.contains(it.key()) && !it.value().toArray().contains(anuncio[it.key()]))
            faltas << it.key() + QStringLiteral(": not one of its values");
    const QJsonObject soCom = regras["only_with"].toObject();
    for (auto it = soCom.begin(); it != soCom.end(); ++it)
        if (anuncio.contains(it.key()) && !anuncio.contains(it.value().toString()))
            faltas << it.key() + QStringLiteral(": applies only with ") + it.value().toString();
    for (const QJsonValue& par : regras["exclusive"].toArray())
        if (anuncio.contains(par[0].toString()) && anuncio.contains(par[1].toString()))
            faltas << par[0].toString() + QStringLiteral(" and ") + par[1].toString() +
                          QStringLiteral(": both");
    for (const QJsonValue& item : anuncio["availability"].toArray()) {
        conferir(item.toObject(), regras["availability_item"].toObject(), QStringLiteral("availability[]."));
        for (const QJsonValue& chave : regras["availability_item_required"].toArray())
            if (!item.toObject().contains(chave.toString()))
                faltas << QStringLiteral("availability[].") + chave.toString() + QStringLiteral(": missing");
    }
    conferir(anuncio["device"].toObject(), regras["device"].toObject(), QStringLiteral("device."));
    return faltas;
}

// An availability item's payload for `chave`, or the default of its kind.
QByteArray Carga(const QJsonObject& item, const char* chave, const char* padrao) {
    return item.contains(QLatin1String(chave)) ? item[QLatin1String(chave)].toString().toUtf8()
                                               : QByteArray(padrao);
}

// What Home Assistant and openHAB read to make the scale a sensor, written out by hand,
// checked against the documented keys, and its availability against what the service
// publishes on the topics it names.
TEST_F(ServicoMqtt, DiscoveryAnnouncesTheScaleAsAWeightSensor) {
    const TResultadoCli versao = Vornbal({"--version"});
    ASSERT_TRUE(versao.out.startsWith(QLatin1String("vornbal "))) << versao.out.toStdString();
    const QString sw = versao.out.mid(8).trimmed();
    TAssinanteMqtt assinante(broker.Porta(), QStringLiteral("ha/#"));
    ASSERT_TRUE(assinante.Assinado());
    auto servico = Servir({"--id", "front.1", "--mqtt-discovery", "--mqtt-discovery-prefix", "ha"});
    // The node: the service id cleaned, and the first 8 hex digits of SHA-1("lane1").
    const QString topicoAnuncio = QStringLiteral("ha/sensor/lane1_2089cea5/front_1/config");
    const auto anuncio = assinante.Esperar(topicoAnuncio, 10000);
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
        "availability": [
            {"topic": "vornbal/lane1/online", "payload_available": "true", "payload_not_available": "false"},
            {"topic": "vornbal/lane1/front.1/online", "payload_available": "true",
             "payload_not_available": "false"}],
        "availability_mode": "all",
        "device": {"identifiers": ["vornbal_lane1"], "name": "vornbal lane1", "model": "vornbal serve",
                   "sw_version": "SW"}
    })";
    const QJsonDocument json = QJsonDocument::fromJson(anuncio->Conteudo);
    ASSERT_TRUE(json.isObject()) << anuncio->Conteudo.toStdString();
    EXPECT_EQ(json, QJsonDocument::fromJson(QByteArray(esperado).replace("SW", sw.toUtf8())))
        << anuncio->Conteudo.toStdString();
    EXPECT_EQ(FaltasDoAnuncio(json.object()), QStringList());
    EXPECT_TRUE(assinante.Mensagens(topicoAnuncio).size() == 1);

    // Each topic it names carries the payloads its item says: the sensor is available
    // while the service and the scale are online.
    TAssinanteMqtt estado(broker.Porta(), QStringLiteral("vornbal/#"));
    EXPECT_TRUE(estado.Esperar(QStringLiteral("vornbal/lane1/front.1/state"), 10000));
    for (const QJsonValue& v : json["availability"].toArray()) {
        const QJsonObject item = v.toObject();
        const QString topico = item["topic"].toString();
        const auto online = estado.Esperar(topico, 10000);
        ASSERT_TRUE(online) << topico.toStdString();
        EXPECT_EQ(online->Conteudo, Carga(item, "payload_available", "online")) << topico.toStdString();
        EXPECT_EQ(Carga(item, "payload_not_available", "offline"), QByteArray("false"))
            << topico.toStdString();
    }
}

// What a new subscriber finds retained on `topico`: its payload, or nothing.
std::optional<QByteArray> Retido(int porta, const QString& topico) {
    TAssinanteMqtt tardio(porta, topico);
    if (!tardio.Assinado()) return QByteArrayLiteral("(not subscribed)");
    const auto m = tardio.Esperar(topico, 500);
    return m ? std::optional(m->Conteudo) : std::nullopt;
}

// Two services whose ids clean to the same discovery level share one broker: neither
// clears the other's announcement, on connecting or on reconnecting.
TEST_F(ServicoMqtt, TwoServicesWhoseIdsCleanAlikeKeepTheirOwnAnnouncements) {
    TBalancaPty outra;
    outra.Responder(Enq, {Vinte5});
    TAssinanteMqtt assinante(broker.Porta(), QStringLiteral("homeassistant/#"));
    ASSERT_TRUE(assinante.Assinado());
    const auto servir = [&](const QString& id, TBalancaPty& b) {
        return std::make_unique<TServicoCli>(QStringList{"--model", "balToledo", "--port", b.Caminho(),
                                                         "--mqtt", broker.Url(), "--service-id", id,
                                                         "--mqtt-discovery"});
    };
    const QString ponto = QStringLiteral("homeassistant/sensor/lane_1_731b8fa4/scale1/config");
    const QString sublinhado = QStringLiteral("homeassistant/sensor/lane_1_f13d571f/scale1/config");
    auto primeiro = servir(QStringLiteral("lane.1"), balanca);
    ASSERT_TRUE(assinante.Esperar(ponto, 10000)) << primeiro->Erros().toStdString();
    auto segundo = servir(QStringLiteral("lane_1"), outra);
    ASSERT_TRUE(assinante.Esperar(sublinhado, 10000)) << segundo->Erros().toStdString();
    // The first connects again and looks at its own level only.
    primeiro = servir(QStringLiteral("lane.1"), balanca);
    ASSERT_EQ(assinante.Esperar(ponto, 10000, {}, 1).has_value(), true);
    RodarEventos(500);
    for (const QString& topico : {ponto, sublinhado}) {
        for (const TMensagemMqtt& m : assinante.Mensagens(topico))
            EXPECT_FALSE(m.Conteudo.isEmpty()) << topico.toStdString() << " was cleared";
        const auto retido = Retido(broker.Porta(), topico);
        EXPECT_TRUE(retido && !retido->isEmpty()) << topico.toStdString();
    }
}

// A scale taken out of the configuration leaves no ghost: the next run clears its
// retained online flag and state (discovery off too), keeps the scale it still has,
// and then no longer listens, so what others publish there later stays.
TEST_F(ServicoMqtt, AScaleNoLongerConfiguredHasItsRetainedTopicsCleared) {
    TBalancaPty outra;
    outra.Responder(Enq, {Vinte5});
    QTemporaryDir pasta;
    const auto configurar = [&](bool comOutra) {
        QFile ini(pasta.filePath(QStringLiteral("store.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        QByteArray texto =
            "[mqtt]\nurl = " + broker.Url().toUtf8() +
            "\nservice_id = lane1\n[scale1]\nmodel = balToledo\nport = " + balanca.Caminho().toUtf8() +
            "\nmode = poll\n";
        if (comOutra)
            texto += "[scale2]\nmodel = balToledo\nport = " + outra.Caminho().toUtf8() + "\nmode = poll\n";
        ini.write(texto);
        return ini.fileName();
    };
    const QString fantasma = Servico + QStringLiteral("/scale2");
    {
        TAssinanteMqtt assinante(broker.Porta(), QStringLiteral("vornbal/#"));
        ASSERT_TRUE(assinante.Assinado());
        TServicoCli servico({"--config", configurar(true)});
        ASSERT_TRUE(assinante.Esperar(fantasma + "/state", 10000, PesoE(25)))
            << servico.Erros().toStdString();
        ASSERT_TRUE(assinante.Esperar(fantasma + "/online", 10000));
        // Killed: nothing of its own clears anything, as a crash or an upgrade would leave it.
        servico.Matar();
    }
    ASSERT_EQ(Retido(broker.Porta(), fantasma + "/online"), std::optional(QByteArray("true")));

    TAssinanteMqtt assinante(broker.Porta(), QStringLiteral("vornbal/#"));
    ASSERT_TRUE(assinante.Assinado());
    TServicoCli servico({"--config", configurar(false)});
    for (const char* folha : {"/online", "/state"})
        EXPECT_TRUE(assinante.Esperar(fantasma + folha, 10000,
                                      [](const TMensagemMqtt& m) { return m.Conteudo.isEmpty(); }))
            << folha << ": " << servico.Erros().toStdString();
    ASSERT_TRUE(assinante.Esperar(Estado, 10000, PesoE(12.5)));
    EXPECT_EQ(Retido(broker.Porta(), fantasma + "/online"), std::nullopt);
    EXPECT_EQ(Retido(broker.Porta(), fantasma + "/state"), std::nullopt);
    EXPECT_EQ(Retido(broker.Porta(), Servico + "/scale1/online"), std::optional(QByteArray("true")));

    // Done looking: a flag set there now is not the service's business any more.
    RodarEventos(300);
    TAssinanteMqtt outroCliente(broker.Porta(), QStringLiteral("unused/none"));
    ASSERT_TRUE(outroCliente.Assinado());
    const QByteArray topico = (fantasma + "/online").toUtf8();
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"),
              {"-p", QString::number(broker.Porta()), "-h", "127.0.0.1", "-r", "-t", topico, "-m", "true"});
    ASSERT_TRUE(pub.waitForFinished(10000));
    ASSERT_EQ(pub.exitCode(), 0) << pub.readAllStandardError().toStdString();
    RodarEventos(500);
    EXPECT_EQ(Retido(broker.Porta(), fantasma + "/online"), std::optional(QByteArray("true")));
}

// Two services given the same id take the broker's session from each other again and
// again: the log says who may be the cause instead of only "connection lost".
TEST_F(ServicoMqtt, ASessionTakenAgainAndAgainNamesTheClientIdThatMayBeShared) {
    TBalancaPty outra;
    outra.Responder(Enq, {Vinte5});
    auto primeiro = Servir();
    auto segundo = std::make_unique<TServicoCli>(QStringList{
        "--model", "balToledo", "--port", outra.Caminho(), "--mqtt", broker.Url(), "--service-id", "lane1"});
    const QString dica = QStringLiteral(
        "mqtt: the broker keeps closing the connection right after accepting it; another client may be using "
        "the client id vornbal-lane1 (each service needs a service id of its own)");
    EXPECT_TRUE(RodarEventos(
        30000, [&] { return primeiro->Erros().contains(dica) || segundo->Erros().contains(dica); }))
        << primeiro->Erros().toStdString() << segundo->Erros().toStdString();
    // Said once per run of short sessions, not at every one.
    EXPECT_LE(primeiro->Erros().count(dica) + segundo->Erros().count(dica), 2);
}

// An unplugged scale is offline once: the reasons its reopening meets change (the port
// failed, then its name is gone), its flag does not, and is published once.
TEST_F(ServicoMqtt, AnUnpluggedScalePublishesOfflineOnce) {
    QTemporaryDir pasta;
    const QString nome = pasta.filePath(QStringLiteral("ttyUSB0"));
    ASSERT_TRUE(QFile::link(balanca.Caminho(), nome));
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Assinado());
    auto servico =
        std::make_unique<TServicoCli>(QStringList{"--model", "balToledo", "--port", nome, "--mode", "poll",
                                                  "--mqtt", broker.Url(), "--service-id", "lane1"});
    const QString online = Servico + QStringLiteral("/scale1/online");
    ASSERT_TRUE(assinante.Esperar(online, 10000, [](const TMensagemMqtt& m) { return Texto(m, "true"); }))
        << servico->Erros().toStdString();
    ASSERT_TRUE(QFile::remove(nome));
    balanca.Desligar();
    const QString sumiu = QStringLiteral("scale1 offline: waiting for %1 to appear").arg(nome);
    ASSERT_TRUE(RodarEventos(15000, [&] { return servico->Erros().contains(sumiu); }))
        << servico->Erros().toStdString();
    RodarEventos(300);
    QList<QByteArray> flags;
    for (const TMensagemMqtt& m : assinante.Mensagens(online))
        flags << m.Conteudo;
    // (A scale that comes online as the connection is made may say true twice.)
    EXPECT_EQ(flags.count("false"), 1) << servico->Erros().toStdString();
    EXPECT_EQ(flags.last(), QByteArray("false"));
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
