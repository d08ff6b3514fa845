// The publisher against a real Mosquitto broker of its own, watched by an
// independent subscriber: retained topics, the service's flag, a broker that goes
// away, one that never answers, credentials and TLS.
#include "VornMqtt.h"
#include "Arquivo.h"
#include "AssinanteMqtt.h"
#include "Eventos.h"
#include "MosquittoPrivado.h"
#include "OpcaoMqtt.h"
#include "ServidorTcp.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Servico = QStringLiteral("vornbal/lane1");

TVornLeitura Leitura(double codigo, quint64 seq) {
    return NovaLeitura(QStringLiteral("scale1"), balToledo, codigo, QByteArrayLiteral("\x02 1.250\x03"), true,
                       QDateTime(QDate(2026, 12, 16), QTime(6, 40, 0, 123), Qt::UTC), seq);
}

QJsonObject Json(const TMensagemMqtt& m) {
    return QJsonDocument::fromJson(m.Conteudo).object();
}

class BaseMqtt : public ::testing::Test {
protected:
    explicit BaseMqtt(bool iniciar) : broker(iniciar) {}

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
    std::unique_ptr<TVornMqtt> Conectado(TVornMqttConfig config) {
        auto p = Publicador(std::move(config));
        EXPECT_TRUE(RodarEventos(5000, [&] { return p->Conectado(); })) << registro.join('\n').toStdString();
        return p;
    }
    std::unique_ptr<TVornMqtt> Conectado() { return Conectado(Config(broker.Url())); }

    TMosquittoPrivado broker;
    QList<TVornMqtt::TBalanca> balancas;
    QStringList registro;
};

class PublicadorMqtt : public BaseMqtt {
protected:
    PublicadorMqtt() : BaseMqtt(true) {}
    void SetUp() override { EXIGIR_PARTE_REAL(broker.Pronto(), broker.Motivo()); }
};

TEST_F(PublicadorMqtt, ReadingAndFlagsStayRetainedForLaterSubscribers) {
    // A scale configured (the service publishes no other), not tried yet.
    balancas = {{QStringLiteral("scale1"), std::nullopt, std::nullopt}};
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

// A scale whose worker has not tried its port yet has no flag to publish: its retained
// "true" from before a restart stands until the worker says otherwise.
TEST_F(PublicadorMqtt, AScaleNotTriedYetPublishesNoFlagOnConnecting) {
    balancas = {{QStringLiteral("scale1"), std::nullopt, std::nullopt},
                {QStringLiteral("scale2"), false, std::nullopt}};
    TAssinanteMqtt assinante(broker.Porta(), Servico + "/#");
    ASSERT_TRUE(assinante.Assinado());
    auto publicador = Conectado();
    // Published in order on one connection: scale1's flag would have come before scale2's.
    const auto flag = assinante.Esperar(Servico + "/scale2/online", 5000);
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->Conteudo, "false");
    EXPECT_TRUE(assinante.Mensagens(Servico + "/scale1/online").empty());
    publicador->PublicarOnline(QStringLiteral("scale1"), true);
    EXPECT_TRUE(assinante.Esperar(Servico + "/scale1/online", 5000,
                                  [](const TMensagemMqtt& m) { return m.Conteudo == "true"; }));
    EXPECT_EQ(assinante.Mensagens(Servico + "/scale1/online").size(), 1u);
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

// Readings come from each scale's thread and the state sent at a (re)connection from the
// hub's: a scale's record handed over after a newer one of the same scale goes unsent, so
// what stays retained is never older than what was already published.
TEST_F(PublicadorMqtt, AnOlderReadingHandedOverAfterANewerOneIsNotPublished) {
    balancas = {{QStringLiteral("scale1"), true, std::nullopt}};
    auto publicador = Conectado();
    TAssinanteMqtt vivo(broker.Porta());
    ASSERT_TRUE(vivo.Assinado());
    publicador->PublicarLeitura(Leitura(2.0, 5));
    publicador->PublicarLeitura(Leitura(1.0, 4));
    publicador->PublicarLeitura(Leitura(3.0, 6));
    ASSERT_TRUE(vivo.Esperar(Servico + "/scale1/state", 5000));
    vivo.Durante(Servico + "/scale1/state", 500);
    QList<qint64> vistos;
    for (const TMensagemMqtt& m : vivo.Mensagens(Servico + "/scale1/state"))
        vistos << Json(m)["seq"].toInteger();
    EXPECT_EQ(vistos, QList<qint64>({5, 6}));

    TAssinanteMqtt depois(broker.Porta());
    const auto estado = depois.Esperar(Servico + "/scale1/state", 5000);
    ASSERT_TRUE(estado);
    EXPECT_EQ(Json(*estado)["seq"].toInteger(), 6);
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
    ASSERT_TRUE(RodarEventos(5000, [&] { return !publicador->Conectado(); }));
    const quint64 seqNaQueda = seq;
    ASSERT_TRUE(RodarEventos(5000, [&] { return seq >= seqNaQueda + 25; })) << "the event loop was held up";
    ASSERT_TRUE(broker.Iniciar());
    ASSERT_TRUE(RodarEventos(15000, [&] { return publicador->Conectado(); }))
        << registro.join('\n').toStdString();
    balanca.stop();
    const quint64 ultimo = seq;

    // The republish may still be on its way when a subscriber arrives, so the first one may
    // see it live; once it has been seen, the broker holds it as the retained state.
    const auto ultimoEstado = [&](const TMensagemMqtt& m) {
        return quint64(Json(m)["seq"].toInteger()) == ultimo;
    };
    TAssinanteMqtt assinante(broker.Porta());
    ASSERT_TRUE(assinante.Esperar(Servico + "/scale1/state", 5000, ultimoEstado)) << "latest seq " << ultimo;
    TAssinanteMqtt tardio(broker.Porta());
    const auto estado = tardio.Esperar(Servico + "/scale1/state", 5000, ultimoEstado);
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
    ASSERT_TRUE(RodarEventos(15000, [&] {
        return !registro.filter(QStringLiteral("cannot connect")).isEmpty();
    })) << registro.join('\n').toStdString();
    EXPECT_FALSE(publicador->Conectado());
    ASSERT_TRUE(broker.Iniciar());
    EXPECT_TRUE(RodarEventos(15000, [&] { return publicador->Conectado(); }))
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
    EXPECT_TRUE(RodarEventos(5000, [&] { return ticks >= 50; }));
    EXPECT_FALSE(publicador->Conectado());
}

// An earlier run announced a scale the configuration no longer has: the next run
// finds its announcement on the broker and clears it, and keeps the others.
TEST_F(PublicadorMqtt, AnAnnouncementOfAScaleNoLongerConfiguredIsCleared) {
    const QString antiga = QStringLiteral("homeassistant/sensor/lane1_2089cea5/old_scale/config");
    const QString atual = QStringLiteral("homeassistant/sensor/lane1_2089cea5/scale1/config");
    TVornMqttConfig config = Config(broker.Url());
    DefinirOpcaoMqtt(config, QStringLiteral("discovery"), QStringLiteral("true"));
    TAssinanteMqtt assinante(broker.Porta(), QStringLiteral("homeassistant/#"));
    ASSERT_TRUE(assinante.Assinado());
    balancas = {{QStringLiteral("scale1"), true, std::nullopt},
                {QStringLiteral("old.scale"), true, std::nullopt}};
    auto anterior = Conectado(config);
    ASSERT_TRUE(assinante.Esperar(antiga, 5000));
    ASSERT_TRUE(assinante.Esperar(atual, 5000));
    anterior.reset();

    balancas.removeLast();
    auto publicador = Conectado(config);
    const auto vazio =
        assinante.Esperar(antiga, 5000, [](const TMensagemMqtt& m) { return m.Conteudo.isEmpty(); });
    ASSERT_TRUE(vazio) << registro.join('\n').toStdString();
    EXPECT_EQ(assinante.Mensagens(atual).size(), 2u) << "announced on each connection";
    EXPECT_FALSE(assinante.Mensagens(atual).back().Conteudo.isEmpty());

    TAssinanteMqtt tardio(broker.Porta(), QStringLiteral("homeassistant/#"));
    const auto retido = tardio.Esperar(atual, 5000);
    ASSERT_TRUE(retido);
    EXPECT_TRUE(retido->Retida);
    tardio.Durante(antiga, 300);
    EXPECT_TRUE(tardio.Mensagens(antiga).empty()) << "the broker still keeps the old announcement";
}

// A second listener on the same broker asks for a password or TLS; the tests'
// subscriber stays on the open one.
class AcessoMqtt : public BaseMqtt {
protected:
    AcessoMqtt() : BaseMqtt(false) {}
    void SetUp() override { EXIGIR_PARTE_REAL(broker.Pronto(), broker.Motivo()); }

    QString Arquivo(const QString& nome, const QByteArray& conteudo) {
        return GravarSegredo(broker.Pasta() + '/' + nome, conteudo);
    }
    // Runs a tool in the broker's folder; its complaint, or "" when it worked.
    QString Executar(const QString& programa, const QStringList& argumentos) {
        QProcess p;
        p.setWorkingDirectory(broker.Pasta());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, argumentos);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return programa + ": " + p.errorString() + ' ' + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    QString UrlSegunda(const char* esquema) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(esquema).arg(segunda);
    }

    const int segunda = TServidorTcp::PortaLivre();
};

class SenhaMqtt : public AcessoMqtt {
protected:
    void SetUp() override {
        AcessoMqtt::SetUp();
        const QString erro =
            Executar(QStringLiteral("mosquitto_passwd"), {"-b", "-c", "passwd", "store12", "correct horse"});
        EXIGIR_PARTE_REAL(erro.isEmpty(), erro);
        broker.AcrescentarConfig("listener " + QByteArray::number(segunda) +
                                 " 127.0.0.1\nallow_anonymous false\npassword_file " +
                                 QFile::encodeName(broker.Pasta()) + "/passwd\n");
        ASSERT_TRUE(broker.Iniciar()) << broker.Motivo().toStdString();
    }
    TVornMqttConfig ComSenha(const QByteArray& senha) {
        TVornMqttConfig config = Config(UrlSegunda("mqtt"));
        DefinirOpcaoMqtt(config, QStringLiteral("user"), QStringLiteral("store12"));
        DefinirOpcaoMqtt(config, QStringLiteral("password_file"),
                         Arquivo(QStringLiteral("senha"), senha + '\n'));
        ValidarConfigMqtt(config);
        return config;
    }
};

TEST_F(SenhaMqtt, TheUserWithThePasswordFromItsFileIsLetIn) {
    TAssinanteMqtt assinante(broker.Porta());
    auto publicador = Conectado(ComSenha("correct horse"));
    const auto flag = assinante.Esperar(Servico + "/online", 5000);
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->Conteudo, "true");
}

TEST_F(SenhaMqtt, AWrongPasswordIsRefusedAndSaidOnce) {
    auto publicador = Publicador(ComSenha("battery staple"));
    ASSERT_TRUE(RodarEventos(5000, [&] { return !registro.filter(QStringLiteral("refused")).isEmpty(); }))
        << registro.join('\n').toStdString();
    RodarEventos(1500);
    EXPECT_FALSE(publicador->Conectado());
    EXPECT_EQ(registro.filter(QStringLiteral("refused")).size(), 1) << registro.join('\n').toStdString();
}

class TlsMqtt : public AcessoMqtt {
protected:
    // A certificate authority of the test's own and a broker certificate it signed for
    // 127.0.0.1.
    void SetUp() override {
        AcessoMqtt::SetUp();
        const QString openssl = QStringLiteral("openssl");
        const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        Arquivo(QStringLiteral("san.ext"), "subjectAltName=IP:127.0.0.1\n");
        QString erro = Executar(openssl, QStringList{"req", "-x509"} + ec +
                                             QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2",
                                                         "-subj", "/CN=vornbal test CA"});
        if (erro.isEmpty())
            erro = Executar(openssl, QStringList{"req"} + ec +
                                         QStringList{"-keyout", "broker.key", "-out", "broker.csr", "-subj",
                                                     "/CN=127.0.0.1"});
        if (erro.isEmpty())
            erro = Executar(openssl,
                            {"x509", "-req", "-in", "broker.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                             "-CAcreateserial", "-out", "broker.crt", "-days", "2", "-extfile", "san.ext"});
        EXIGIR_PARTE_REAL(erro.isEmpty(), erro);
        const QByteArray pasta = QFile::encodeName(broker.Pasta());
        broker.AcrescentarConfig(
            "listener " + QByteArray::number(segunda) + " 127.0.0.1\nallow_anonymous true\n" + "cafile " +
            pasta + "/ca.crt\ncertfile " + pasta + "/broker.crt\nkeyfile " + pasta + "/broker.key\n");
        ASSERT_TRUE(broker.Iniciar()) << broker.Motivo().toStdString();
    }
};

TEST_F(TlsMqtt, ConnectsThroughTlsCheckedAgainstTheGivenAuthority) {
    TAssinanteMqtt assinante(broker.Porta());
    TVornMqttConfig config = Config(UrlSegunda("mqtts"));
    DefinirOpcaoMqtt(config, QStringLiteral("ca"), broker.Pasta() + "/ca.crt");
    ValidarConfigMqtt(config);
    auto publicador = Conectado(config);
    publicador->PublicarLeitura(Leitura(4.5, 3));
    const auto estado = assinante.Esperar(Servico + "/scale1/state", 5000);
    ASSERT_TRUE(estado);
    EXPECT_EQ(Json(*estado)["weight"].toDouble(), 4.5);
}

TEST_F(TlsMqtt, ABrokerCertificateNoKnownAuthoritySignedIsRefused) {
    auto publicador = Publicador(Config(UrlSegunda("mqtts")));
    ASSERT_TRUE(RodarEventos(5000, [&] { return !registro.isEmpty(); }));
    RodarEventos(1000);
    EXPECT_FALSE(publicador->Conectado());
    EXPECT_TRUE(registro.first().contains(QStringLiteral("cannot connect")))
        << registro.join('\n').toStdString();
}

} // namespace
