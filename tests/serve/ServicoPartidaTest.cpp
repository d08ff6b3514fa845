// What `vornbal serve` refuses at start, before it binds anything: each configuration
// it could never serve ends it with exit 2 and one line naming the section and the key
// (or the option) at fault.
#include "ApoioCli.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct TCasoPartida {
    const char* nome;
    QStringList argumentos;
    QString mensagem; // what follows "vornbal: "
};

TEST(ServicoPartida, WhatCannotBeServedIsRefusedNamingTheKey) {
    QTemporaryDir dir;
    const auto gravar = [&](const QString& nome, const QByteArray& conteudo, QFileDevice::Permissions modo) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size());
        f.setPermissions(modo);
        return f.fileName();
    };
    const auto soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto todos = soDono | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    int inis = 0;
    const auto ini = [&](const QByteArray& texto) {
        return gravar(QStringLiteral("s%1.ini").arg(++inis), texto, soDono);
    };
    const QByteArray balanca = "model = balToledo\nport = /dev/ttyS0\n";
    const QString tokenAberto =
        gravar(QStringLiteral("token-aberto"), "s3cret-token-for-tests-0123456789\n", todos);
    const QString tokenLongo = gravar(QStringLiteral("token-longo"), QByteArray(5000, 'k') + '\n', soDono);
    const QString senhaAberta = gravar(QStringLiteral("senha"), "correct horse\n", todos);
    const QString duasSecoes = ini("[a]\n" + balanca + "[a]\nmodel = balToledo\nport = /dev/ttyS1\n");
    const QString chaveDupla = ini("[a]\n" + balanca + "port = /dev/ttyS1\n");
    const QString bauds = ini("[a]\n" + balanca + "params = BAUD=abc\n");
    const QString tcpSemPorta = ini("[a]\nmodel = balToledo\nport = TCP:scale.example\n");
    const QString mqttAberto =
        ini("[a]\n" + balanca + "[mqtt]\nurl = mqtt://127.0.0.1\nuser = lane\npassword_file = " +
            QFile::encodeName(senhaAberta) + '\n');
    // The longest topic: PREFIX/ID/<64>/online, 65535 bytes at most.
    const QString idLongo(65535 - QStringLiteral("vornbal//").size() - 64 - QStringLiteral("/online").size() +
                              1,
                          QLatin1Char('x'));

    const QStringList linha = {"--model", "balToledo"};
    const QStringList serial = linha + QStringList{"--port", "/dev/ttyS0"};
    const QStringList mqtt = serial + QStringList{"--mqtt", "mqtt://127.0.0.1"};
    const TCasoPartida casos[] = {
        {"a section given twice", {"--config", duasSecoes}, duasSecoes + " [a]: the section is given twice"},
        {"a key given twice",
         {"--config", chaveDupla},
         chaveDupla + " [a] port: the key is given twice in the section"},
        {"params the device cannot read",
         {"--config", bauds},
         bauds + " [a] params: BAUD=ABC is not understood"},
        {"params on the command line", serial + QStringList{"--params", "BAUD=abc"},
         "--params: BAUD=ABC is not understood"},
        {"TCP without a port",
         {"--config", tcpSemPorta},
         tcpSemPorta + " [a] port: TCP:HOST:PORT with a port from 1 to 65535, not 'TCP:scale.example'"},
        {"a TCP port out of range", linha + QStringList{"--port", "TCP:127.0.0.1:70000"},
         "--port: TCP:HOST:PORT with a port from 1 to 65535, not 'TCP:127.0.0.1:70000'"},
        {"a TCP port of 0", linha + QStringList{"--port", "TCP:127.0.0.1:0"},
         "--port: TCP:HOST:PORT with a port from 1 to 65535, not 'TCP:127.0.0.1:0'"},
        {"a device that is no terminal", linha + QStringList{"--port", "/dev/null"},
         "--port: '/dev/null' is not a terminal"},
        {"a prefix no topic holds", mqtt + QStringList{"--mqtt-prefix", QString(65535, QLatin1Char('p'))},
         "mqtt prefix: longer than a topic of 65535 bytes allows"},
        {"a service id no topic holds", mqtt + QStringList{"--service-id", idLongo},
         "mqtt service_id: with the prefix, longer than a topic of 65535 bytes allows"},
        {"a token file others can read", serial + QStringList{"--token-file", tokenAberto},
         QStringLiteral("--token-file: '%1' can be read by every user; run: chmod o-r '%1'")
             .arg(tokenAberto)},
        {"a broker password others can read",
         {"--config", mqttAberto},
         QStringLiteral("mqtt password_file: '%1' can be read by every user; run: chmod o-r '%1'")
             .arg(senhaAberta)},
        {"a token longer than the reader takes", serial + QStringList{"--token-file", tokenLongo},
         QStringLiteral("--token-file: '%1': the first line is longer than 4096 characters").arg(tokenLongo)},
    };
    for (const TCasoPartida& c : casos) {
        const TResultadoCli r =
            Vornbal(QStringList{"serve", "--listen", "127.0.0.1:0"} + c.argumentos, QByteArray(), 10000);
        EXPECT_EQ(r.saida, 2) << c.nome << ": " << r.err.toStdString();
        EXPECT_EQ(r.err,
                  QStringLiteral("vornbal: ") + c.mensagem + QStringLiteral(" (see: vornbal serve --help)\n"))
            << c.nome;
    }
}

// A serial path with nothing behind it yet is an adapter not plugged in: the service
// starts and waits for it.
TEST(ServicoPartida, AMissingSerialPathStillStartsAndWaits) {
    TServicoCli servico({"--model", "balToledo", "--port", "/dev/serial/by-id/usb-not-plugged-in"});
    EXPECT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    EXPECT_EQ(servico.Parar(), 0);
}

} // namespace
