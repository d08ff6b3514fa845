// The broker settings as a user writes them: URL forms, the values each key accepts,
// and the combinations that cannot work.
#include "VornMqttConfig.h"
#include "Arquivo.h"
#include "OpcaoMqtt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace {

struct TCasoUrl {
    const char* url;
    const char* servidor; // nullptr: refused
    int porta;
    bool tls;
};
// Named by its text, so each case keeps one name from run to run.
void PrintTo(const TCasoUrl& c, std::ostream* os) {
    *os << c.url;
}

class UrlMqtt : public ::testing::TestWithParam<TCasoUrl> {};

TEST_P(UrlMqtt, GivesHostPortAndTlsOrIsRefused) {
    const TCasoUrl& c = GetParam();
    TVornMqttConfig config = ConfigMqttPadrao();
    if (!c.servidor) {
        EXPECT_THROW(DefinirOpcaoMqtt(config, QStringLiteral("url"), QString::fromUtf8(c.url)),
                     std::invalid_argument);
        return;
    }
    DefinirOpcaoMqtt(config, QStringLiteral("url"), QString::fromUtf8(c.url));
    EXPECT_EQ(config.Servidor.toStdString(), c.servidor);
    EXPECT_EQ(config.Porta, c.porta);
    EXPECT_EQ(config.Tls, c.tls);
}

INSTANTIATE_TEST_SUITE_P(Forms, UrlMqtt,
                         ::testing::Values(TCasoUrl{"mqtt://broker.local", "broker.local", 1883, false},
                                           TCasoUrl{"mqtt://127.0.0.1:1884", "127.0.0.1", 1884, false},
                                           TCasoUrl{"mqtt://[::1]:1885/", "::1", 1885, false},
                                           TCasoUrl{"mqtts://hq.example", "hq.example", 8883, true},
                                           TCasoUrl{"mqtts://hq.example:9883", "hq.example", 9883, true},
                                           TCasoUrl{"mqtt://user:secret@broker", nullptr, 0, false},
                                           TCasoUrl{"mqtt://user@broker", nullptr, 0, false},
                                           TCasoUrl{"http://broker", nullptr, 0, false},
                                           TCasoUrl{"broker:1883", nullptr, 0, false},
                                           TCasoUrl{"mqtt://", nullptr, 0, false},
                                           TCasoUrl{"mqtt://broker/topic", nullptr, 0, false},
                                           TCasoUrl{"mqtt://broker?x=1", nullptr, 0, false},
                                           TCasoUrl{"mqtt://broker:0", nullptr, 0, false},
                                           TCasoUrl{"mqtt://broker:65536", nullptr, 0, false}));

TEST(ConfigMqtt, DefaultsAreHostNamePrefixVornbalAndQos1) {
    const TVornMqttConfig config = ConfigMqttPadrao();
    EXPECT_EQ(config.Prefixo, QStringLiteral("vornbal"));
    EXPECT_EQ(config.Qos, 1);
    EXPECT_FALSE(config.IdServico.isEmpty());
    EXPECT_EQ(config.IdCliente(), QStringLiteral("vornbal-") + config.IdServico);
}

struct TCasoChave {
    const char* chave;
    const char* valor;
    bool aceito;
};
void PrintTo(const TCasoChave& c, std::ostream* os) {
    *os << c.chave << '=' << c.valor;
}

class ChaveMqtt : public ::testing::TestWithParam<TCasoChave> {};

TEST_P(ChaveMqtt, AcceptsOnlyValuesThatMakeValidTopicsAndQos) {
    const TCasoChave& c = GetParam();
    TVornMqttConfig config = ConfigMqttPadrao();
    const auto aplicar = [&] {
        DefinirOpcaoMqtt(config, QString::fromUtf8(c.chave), QString::fromUtf8(c.valor));
    };
    if (c.aceito)
        EXPECT_NO_THROW(aplicar());
    else
        EXPECT_THROW(aplicar(), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ChaveMqtt,
    ::testing::Values(
        TCasoChave{"qos", "0", true}, TCasoChave{"qos", "1", true}, TCasoChave{"qos", "2", false},
        TCasoChave{"qos", "", false}, TCasoChave{"qos", " 1", false},
        TCasoChave{"service_id", "lane-07", true}, TCasoChave{"service_id", "", false},
        TCasoChave{"service_id", "a/b", false}, TCasoChave{"service_id", "lane+", false},
        TCasoChave{"service_id", "#", false}, TCasoChave{"service_id", "$SYS", false},
        TCasoChave{"service_id", "caixa-\xc3\xa7", true}, TCasoChave{"service_id", "lane\xef\xbf\xbf", false},
        TCasoChave{"prefix", "store\x01", false}, TCasoChave{"prefix", "store\xc2\x85", false},
        TCasoChave{"prefix", "store\x7f", false}, TCasoChave{"prefix", "a/\xef\xb7\x90", false},
        TCasoChave{"user", "lane\x1b[2J", false}, TCasoChave{"prefix", "chain/store12", true},
        TCasoChave{"prefix", "/store", false}, TCasoChave{"prefix", "store/", false},
        TCasoChave{"prefix", "a//b", false}, TCasoChave{"prefix", "store/+", false},
        TCasoChave{"discovery", "true", true}, TCasoChave{"discovery", "false", true},
        TCasoChave{"discovery", "yes", false}, TCasoChave{"discovery", "", false},
        TCasoChave{"discovery_prefix", "ha/store12", true}, TCasoChave{"discovery_prefix", "ha/#", false}));

TEST(ConfigMqtt, ValuesLandInTheirFields) {
    TVornMqttConfig config = ConfigMqttPadrao();
    DefinirOpcaoMqtt(config, QStringLiteral("url"), QStringLiteral("mqtts://hq:8884"));
    DefinirOpcaoMqtt(config, QStringLiteral("ca"), QStringLiteral(VORNBAL_EXE));
    DefinirOpcaoMqtt(config, QStringLiteral("prefix"), QStringLiteral("chain/store12"));
    DefinirOpcaoMqtt(config, QStringLiteral("service_id"), QStringLiteral("lane3"));
    DefinirOpcaoMqtt(config, QStringLiteral("qos"), QStringLiteral("0"));
    DefinirOpcaoMqtt(config, QStringLiteral("user"), QStringLiteral("store12"));
    EXPECT_EQ(config.ArquivoCa, QStringLiteral(VORNBAL_EXE));
    EXPECT_EQ(config.TopicoServico(), QStringLiteral("chain/store12/lane3"));
    EXPECT_EQ(config.IdCliente(), QStringLiteral("vornbal-lane3"));
    EXPECT_EQ(config.Qos, 0);
    EXPECT_EQ(config.Usuario, QStringLiteral("store12"));
}

TEST(ConfigMqtt, EveryOptionNamesAKeyTheSectionAccepts) {
    for (const TOpcaoMqtt& o : OpcoesMqtt) {
        TVornMqttConfig config = ConfigMqttPadrao();
        // A switch on the command line sets its key to true.
        const QString chave = QLatin1String(o.Chave);
        const QString valor = !o.Valor                        ? QStringLiteral("true")
                              : chave == QLatin1String("url") ? QStringLiteral("mqtt://h")
                              : chave == QLatin1String("ca")  ? QStringLiteral(VORNBAL_EXE)
                                                              : QStringLiteral("1");
        EXPECT_NO_THROW(DefinirOpcaoMqtt(config, chave, valor)) << o.Opcao;
    }
}

struct TCasoAnuncio {
    const char* servico;
    const char* balanca;
    const char* topico;
};

// Discovery takes only A-Z a-z 0-9 _ - in its node and object levels.
TEST(ConfigMqtt, AnnouncementTopicsHaveOnlyTheCharactersDiscoveryTakes) {
    const TCasoAnuncio casos[] = {
        {"lane3", "scale1", "homeassistant/sensor/lane3_dade5dbe/scale1/config"},
        {"store12-lane_3", "front.1", "homeassistant/sensor/store12-lane_3_efc9e275/front_1/config"},
        {"caixa 2.loja", "a.b.c", "homeassistant/sensor/caixa_2_loja_f2a7c571/a_b_c/config"},
        {"balança", "x", "homeassistant/sensor/balan_a_1b41b097/x/config"},
        {"\xF0\x9F\x8D\x8E", "x", "homeassistant/sensor/__28cdb360/x/config"},
        // Ids that clean to the same node keep nodes of their own.
        {"lane.1", "x", "homeassistant/sensor/lane_1_731b8fa4/x/config"},
        {"lane_1", "x", "homeassistant/sensor/lane_1_f13d571f/x/config"},
    };
    for (const TCasoAnuncio& c : casos) {
        TVornMqttConfig config = ConfigMqttPadrao();
        config.IdServico = QString::fromUtf8(c.servico);
        EXPECT_EQ(config.TopicoAnuncio(QString::fromUtf8(c.balanca)).toStdString(), c.topico) << c.servico;
    }
}

TEST(ConfigMqtt, ScalesThatWouldBeOneSensorAreRefusedOnlyWithDiscovery) {
    TVornMqttConfig config = ConfigMqttPadrao();
    const QStringList balancas = {QStringLiteral("front.1"), QStringLiteral("back"),
                                  QStringLiteral("front_1")};
    EXPECT_NO_THROW(ValidarDescoberta(config, balancas));
    DefinirOpcaoMqtt(config, QStringLiteral("discovery"), QStringLiteral("true"));
    EXPECT_NO_THROW(ValidarDescoberta(config, {QStringLiteral("front.1"), QStringLiteral("back")}));
    try {
        ValidarDescoberta(config, balancas);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("front.1 and front_1"))) << e.what();
    }
}

class ValidarMqtt : public ::testing::Test {
protected:
    ValidarMqtt() { DefinirOpcaoMqtt(config, QStringLiteral("url"), QStringLiteral("mqtt://broker")); }
    QString Arquivo(const QByteArray& conteudo) {
        return GravarSegredo(pasta.filePath(QStringLiteral("senha")), conteudo);
    }
    TVornMqttConfig config = ConfigMqttPadrao();
    QTemporaryDir pasta;
};

TEST_F(ValidarMqtt, ReadsThePasswordFromTheFirstLineOfItsFile) {
    config.Usuario = QStringLiteral("lane");
    config.ArquivoSenha = Arquivo("s3cr et\r\nsecond line\n");
    ValidarConfigMqtt(config);
    EXPECT_EQ(config.Senha, QStringLiteral("s3cr et"));
}

TEST_F(ValidarMqtt, RefusesWhatCannotWork) {
    const auto recusa = [](TVornMqttConfig c) { EXPECT_THROW(ValidarConfigMqtt(c), std::invalid_argument); };
    TVornMqttConfig semServidor = ConfigMqttPadrao();
    recusa(semServidor);
    TVornMqttConfig caSemTls = config;
    caSemTls.ArquivoCa = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    recusa(caSemTls);
    TVornMqttConfig senhaSemUsuario = config;
    senhaSemUsuario.ArquivoSenha = Arquivo("x\n");
    recusa(senhaSemUsuario);
    TVornMqttConfig senhaAusente = config;
    senhaAusente.Usuario = QStringLiteral("lane");
    senhaAusente.ArquivoSenha = pasta.filePath(QStringLiteral("missing"));
    recusa(senhaAusente);
    TVornMqttConfig hostInvalido = config;
    hostInvalido.IdServico = QStringLiteral("a/b");
    recusa(hostInvalido);
}

} // namespace
