// The publisher against a real Mosquitto broker of its own, watched by an
// independent subscriber: retained topics, the service's flag, a broker that goes
// away, one that never answers, credentials and TLS.
#include "VornMqtt.h"
#include "AssinanteMqtt.h"
#include "MosquittoPrivado.h"
#include "ServidorTcp.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Servico = QStringLiteral("vornbal/lane1");

bool EsperarQue(const std::function<bool()>& condicao, int ms) {
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao()) {
        if (relogio.elapsed() > ms) return false;
        QEventLoop laco;
        QTimer::singleShot(5, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return true;
}

TVornLeitura Leitura(double codigo, quint64 seq) {
    return NovaLeitura(QStringLiteral("scale1"), balToledo, codigo, QByteArrayLiteral("\x02 1.250\x03"),
                       QDateTime(QDate(2026, 12, 16), QTime(6, 40, 0, 123), Qt::UTC), seq);
}

QJsonObject Json(const TMensagemMqtt& m) {
    return QJsonDocument::fromJson(m.Conteudo).object();
}

class PublicadorMqtt : public ::testing::Test {
protected:
    void SetUp() override { EXIGIR_PARTE_REAL(broker.Pronto(), broker.Motivo()); }

    TVornMqttConfig Config(const QString& url) {
        TVornMqttConfig config = ConfigMqttPadrao();
        DefinirOpcaoMqtt(config, QStringLiteral("url"), url);
        DefinirOpcaoMqtt(config, QStringLiteral("service_id"), QStringLiteral("lane1"));
        return config;
    }
    std::unique_ptr<TVornMqtt> Publicador(TVornMqttConfig config) {
        auto p = std::make_unique<TVornMqtt>(std::move(config), [this] { return balancas; });
        QObject::connect(p.get(), &TVornMqtt::Registro, [this](const QString& l) { registro << l; });
        p->Iniciar();
        return p;
    }
    std::unique_ptr<TVornMqtt> Conectado() {
        auto p = Publicador(Config(broker.Url()));
        EXPECT_TRUE(EsperarQue([&] { return p->Conectado(); }, 5000)) << registro.join('\n').toStdString();
        return p;
    }

    TMosquittoPrivado broker;
    QList<TVornMqtt::TBalanca> balancas;
    QStringList registro;
};

TEST_F(PublicadorMqtt, ReadingAndFlagsStayRetainedForLaterSubscribers) {
    auto publicador = Conectado();
    TAssinanteMqtt vivo(broker.Porta());
    ASSERT_TRUE(vivo.Assinado());
    publicador->PublicarOnline(QStringLiteral("scale1"), true);
    publicador->PublicarLeitura(Leitura(1.25, 7));
    ASSERT_TRUE(vivo.Esperar(Servico + "/scale1/state", 5000));

    TAssinanteMqtt depois(broker.Porta());
    const auto estado = depois.Esperar(Servico + "/scale1/state", 5000);
    ASSERT_TRUE(estado);
    EXPECT_TRUE(estado->Retida);
    const QJsonObject j = Json(*estado);
    EXPECT_EQ(j["scale"].toString(), QStringLiteral("scale1"));
    EXPECT_EQ(j["status"].toString(), QStringLiteral("stable"));
    EXPECT_EQ(j["weight"].toDouble(), 1.25);
    EXPECT_EQ(j["seq"].toInteger(), 7);
    EXPECT_EQ(j["ts"].toString(), QStringLiteral("2026-12-16T06:40:00.123Z"));
    for (const QString& topico : {Servico + "/online", Servico + "/scale1/online"}) {
        const auto flag = depois.Esperar(topico, 5000);
        ASSERT_TRUE(flag) << topico.toStdString();
        EXPECT_TRUE(flag->Retida);
        EXPECT_EQ(flag->Conteudo, "true");
    }
}

TEST_F(PublicadorMqtt, AScaleGoingOfflineIsPublishedAsFalseWithItsRecord) {
    auto publicador = Conectado();
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Assinado());
    TVornLeitura offline = Leitura(-9, 8);
    offline.Estado = TVornEstadoLeitura::Offline;
    publicador->PublicarLeitura(offline);
    publicador->PublicarOnline(QStringLiteral("scale1"), false);
    const auto flag = assinante.Esperar(Servico + "/scale1/online", 5000);
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->Conteudo, "false");
    const auto estado = assinante.Esperar(Servico + "/scale1/state", 5000);
    ASSERT_TRUE(estado);
    EXPECT_EQ(Json(*estado)["status"].toString(), QStringLiteral("offline"));
    EXPECT_TRUE(Json(*estado)["weight"].isNull());
}

TEST_F(PublicadorMqtt, OnlyWhatIsHandedOverIsPublished) {
    auto publicador = Conectado();
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Assinado());
    publicador->PublicarLeitura(Leitura(2.5, 1));
    ASSERT_TRUE(assinante.Esperar(Servico + "/scale1/state", 5000));
    // Keep-alive and housekeeping publish nothing of their own.
    EXPECT_TRUE(assinante.Durante(Servico + "/scale1/state", 1500).empty());
}

TEST_F(PublicadorMqtt, StoppingTheServiceSetsItsFlagToFalse) {
    auto publicador = Conectado();
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Esperar(Servico + "/online", 5000,
                                  [](const TMensagemMqtt& m) { return m.Conteudo == "true"; }));
    publicador.reset();
    const auto flag = assinante.Esperar(Servico + "/online", 5000,
                                        [](const TMensagemMqtt& m) { return m.Conteudo == "false"; });
    ASSERT_TRUE(flag);
}

// The broker goes away while the scale keeps changing: the event loop is never held
// up, and once the broker is back the latest reading and the flags are there again.
TEST_F(PublicadorMqtt, AfterTheBrokerReturnsTheLatestStateIsPublishedAgain) {
    balancas = {{QStringLiteral("scale1"), true, Leitura(1.0, 1)}};
    auto publicador = Conectado();
    quint64 seq = 1;
    QTimer balanca;
    QObject::connect(&balanca, &QTimer::timeout, [&] {
        ++seq;
        balancas[0].Ultima = Leitura(1.0 + double(seq) / 1000, seq);
        publicador->PublicarLeitura(*balancas[0].Ultima);
    });
    balanca.start(20);

    broker.Parar();
    ASSERT_TRUE(EsperarQue([&] { return !publicador->Conectado(); }, 5000));
    const quint64 seqNaQueda = seq;
    ASSERT_TRUE(EsperarQue([&] { return seq >= seqNaQueda + 25; }, 5000)) << "the event loop was held up";
    ASSERT_TRUE(broker.Iniciar());
    ASSERT_TRUE(EsperarQue([&] { return publicador->Conectado(); }, 15000))
        << registro.join('\n').toStdString();
    balanca.stop();
    const quint64 ultimo = seq;

    TAssinanteMqtt assinante(broker.Porta());
    const auto estado = assinante.Esperar(Servico + "/scale1/state", 5000, [&](const TMensagemMqtt& m) {
        return quint64(Json(m)["seq"].toInteger()) == ultimo;
    });
    ASSERT_TRUE(estado) << "latest seq " << ultimo;
    EXPECT_TRUE(estado->Retida);
    for (const QString& topico : {Servico + "/online", Servico + "/scale1/online"}) {
        const auto flag = assinante.Esperar(topico, 5000);
        ASSERT_TRUE(flag) << topico.toStdString();
        EXPECT_EQ(flag->Conteudo, "true");
    }
    EXPECT_TRUE(registro.filter(QStringLiteral("lost")).size() == 1) << registro.join('\n').toStdString();
}

TEST_F(PublicadorMqtt, ABrokerStartedLaterIsFoundWithoutHelp) {
    broker.Parar();
    auto publicador = Publicador(Config(broker.Url()));
    EsperarQue([] { return false; }, 700);
    EXPECT_FALSE(publicador->Conectado());
    ASSERT_TRUE(broker.Iniciar());
    EXPECT_TRUE(EsperarQue([&] { return publicador->Conectado(); }, 15000))
        << registro.join('\n').toStdString();
    EXPECT_EQ(registro.filter(QStringLiteral("cannot connect")).size(), 1)
        << registro.join('\n').toStdString();
}

// A peer that takes the connection and never answers: everything returns at once and
// the event loop keeps running.
TEST_F(PublicadorMqtt, ABrokerThatNeverAnswersHoldsNothingUp) {
    TServidorTcp mudo;
    auto publicador = Publicador(Config(QStringLiteral("mqtt://127.0.0.1:%1").arg(mudo.Porta())));
    ASSERT_TRUE(mudo.EsperarRecebido(1, 5000));
    EXPECT_EQ(quint8(mudo.Recebido().at(0)), 0x10) << "an MQTT CONNECT";
    int ticks = 0;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        ++ticks;
        publicador->PublicarLeitura(Leitura(3.0, quint64(ticks)));
    });
    tique.start(10);
    EXPECT_TRUE(EsperarQue([&] { return ticks >= 50; }, 5000));
    EXPECT_FALSE(publicador->Conectado());
}

} // namespace
