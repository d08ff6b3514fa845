// What `vornbal serve` refuses at start, before it binds anything: each configuration
// it could never serve ends it with exit 2 and one line naming the section and the key
// (or the option) at fault.
#include "ApoioServico.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <optional>

namespace {

const QString PrefixoRuim = QStringLiteral(
    "--mqtt-prefix: topic levels separated by '/', none empty, without + # or a leading $, control "
    "characters or non-characters");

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
    const QString chaveDesconhecida = ini("[a]\n" + balanca + "speed = 9600\n");
    const QString qosRuim = ini("[a]\n" + balanca + "[mqtt]\nurl = mqtt://127.0.0.1\nqos = 2\n");
    const QString tcpSemPorta = ini("[a]\nmodel = balToledo\nport = TCP:scale.example\n");
    const QString mqttAberto =
        ini("[a]\n" + balanca + "[mqtt]\nurl = mqtt://127.0.0.1\nuser = lane\npassword_file = " +
            QFile::encodeName(senhaAberta) + '\n');
    // The longest topic: PREFIX/ID/<64>/online, 65535 bytes at most.
    const QString idLongo(65535 - QStringLiteral("vornbal//").size() - 64 - QStringLiteral("/online").size() +
                              1,
                          QLatin1Char('x'));

    const QString caAusente = dir.filePath(QStringLiteral("missing-ca.pem"));
    const QString caDoArquivo = ini(
        "[a]\n" + balanca + "[mqtt]\nurl = mqtts://127.0.0.1\nca = " + QFile::encodeName(caAusente) + '\n');
    const QStringList linha = {"--model", "balToledo"};
    const QStringList serial = linha + QStringList{"--port", "/dev/ttyS0"};
    const QStringList mqtt = serial + QStringList{"--mqtt", "mqtt://127.0.0.1"};
    const TCasoPartida casos[] = {
        {"a section given twice",
         {"--config", duasSecoes},
         duasSecoes + ":4 [a]: the section is given twice (first on line 1)"},
        {"a key given twice",
         {"--config", chaveDupla},
         chaveDupla + ":4 [a] port: the key is given twice in the section (first on line 3)"},
        {"params the device cannot read",
         {"--config", bauds},
         bauds + ":4 [a] params: BAUD=ABC is not understood"},
        {"params on the command line", serial + QStringList{"--params", "BAUD=abc"},
         "--params: BAUD=ABC is not understood"},
        {"TCP without a port",
         {"--config", tcpSemPorta},
         tcpSemPorta + ":3 [a] port: TCP:HOST:PORT with a port from 1 to 65535, not 'TCP:scale.example'"},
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
        // What the MQTT client would refuse only once the service runs, after binding.
        {"a CA file that does not exist", mqtt + QStringList{"--mqtt-ca", caAusente},
         QStringLiteral("--mqtt-ca: cannot read '%1': no such file").arg(caAusente)},
        {"a CA file named in the file",
         {"--config", caDoArquivo},
         QStringLiteral("%1:6 [mqtt] ca: cannot read '%2': no such file").arg(caDoArquivo, caAusente)},
        {"a control character in the prefix", mqtt + QStringList{"--mqtt-prefix", "store\x01"}, PrefixoRuim},
        {"a C1 control in the prefix", mqtt + QStringList{"--mqtt-prefix", QStringLiteral("store\u0085")},
         PrefixoRuim},
        {"a non-character as the service id",
         mqtt + QStringList{"--service-id", QStringLiteral("lane\uFFFF")},
         "--service-id: one topic level: not empty, without / + # or a leading $, control characters or "
         "non-characters"},
        {"a user no MQTT string holds", mqtt + QStringList{"--mqtt-user", QString(70000, QLatin1Char('u'))},
         "--mqtt-user: no control characters or non-characters, at most 65535 bytes of UTF-8"},
        {"a token file others can read", serial + QStringList{"--token-file", tokenAberto},
         QStringLiteral("--token-file: '%1' can be read by every user; run: chmod o-r '%1'")
             .arg(tokenAberto)},
        {"a broker password others can read",
         {"--config", mqttAberto},
         QStringLiteral("mqtt password_file: '%1' can be read by every user; run: chmod o-r '%1'")
             .arg(senhaAberta)},
        {"a token longer than the reader takes", serial + QStringList{"--token-file", tokenLongo},
         QStringLiteral("--token-file: '%1': the first line is longer than 4096 characters").arg(tokenLongo)},
        {"a scale option beside --config", QStringList{"--config", chaveDupla, "--log", "scale.log"},
         "--log and --config exclude each other"},
        {"a key no scale takes",
         {"--config", chaveDesconhecida},
         chaveDesconhecida + ":4 [a]: unknown key 'speed'"},
        {"a broker setting the file gets wrong", {"--config", qosRuim}, qosRuim + ":6 [mqtt] qos: 0 or 1"},
    };
    for (const TCasoPartida& c : casos) {
        const TResultadoCli r =
            Vornbal(QStringList{"serve", "--listen", "127.0.0.1:0"} + c.argumentos, QByteArray(), 10000);
        // Exit 2 and the one line: nothing was bound ("serving ..." never came).
        EXPECT_EQ(r.saida, 2) << c.nome << ": " << r.err.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("vornbal: ") + c.mensagem + FimDaRecusa) << c.nome;
    }
}

struct TCasoOpcao {
    const char* opcao;            // without "--"
    const char* chave;            // nullptr: the id, which is the section's name
    std::optional<QString> valor; // none: left out
    QString motivo;               // what follows the key's name
};

// Each scale setting goes through one check: written as an option or as a key of a
// scale's section, a value is refused alike, naming the key as it was written.
TEST(ServicoPartida, EachScaleSettingIsRefusedAlikeAsAnOptionAndAsAKey) {
    QTemporaryDir dir;
    const QString arquivoComum = dir.filePath(QStringLiteral("weights.txt"));
    QFile comum(arquivoComum);
    ASSERT_TRUE(comum.open(QIODevice::WriteOnly));
    comum.close();
    const QString faixaData = QStringLiteral(
        "Valor deve estar na faixa de 5 a 8. Normalmente os equipamentos Seriais utilizam: 7 ou 8");
    const TCasoOpcao casos[] = {
        {"model", "model", std::nullopt, "no model given"},
        {"model", "model", "Filizola", "unknown model 'Filizola' (did you mean balFilizola?)"},
        {"model", "model", "18", "unknown model '18' (see: vornbal models)"},
        {"port", "port", std::nullopt, "no port given"},
        {"port", "port", "TCP:127.0.0.1", "TCP:HOST:PORT with a port from 1 to 65535, not 'TCP:127.0.0.1'"},
        {"port", "port", "/dev/null", "'/dev/null' is not a terminal"},
        {"port", "port", arquivoComum,
         QStringLiteral("'%1' is not a serial or TCP port (file, printer and hook ports cannot be served)")
             .arg(arquivoComum)},
        {"params", "params", "BAUD=abc", "BAUD=ABC is not understood"},
        {"params", "params", "PARITY=X DATA=7", "PARITY=X is not understood"},
        {"params", "params", "DATA=9", faixaData},
        // A value is read whole, its comma too.
        {"params", "params", "STOP=1,5 DATA=4", faixaData},
        {"params", "params", "BAUD=10",
         "Valor deve estar na faixa de 50 a 4000000. Normalmente os equipamentos Seriais utilizam: 9600"},
        {"params", "params", "SENDBYTESINTERVAL=10001",
         "Valor deve estar na faixa de 0 a 10000. Normalmente os equipamentos Seriais utilizam: 0"},
        {"mode", "mode", "stream", "demand, monitor or poll, not 'stream'"},
        {"mode", "mode", "Poll", "demand, monitor or poll, not 'Poll'"},
        {"interval", "interval", "0", "a whole number of at least 1, not '0'"},
        {"interval", "interval", "fast", "a whole number of at least 1, not 'fast'"},
        {"interval", "interval", "99999999999", "a whole number of at least 1, not '99999999999'"},
        {"pos-ini", "pos_ini", "-1", "a whole number of at least 0, not '-1'"},
        {"pos-fim", "pos_fim", "7x", "a whole number of at least 0, not '7x'"},
        {"id", nullptr, "front desk",
         "a scale id takes letters, digits, '-', '_' and '.' (at most 64), and is not . or .."},
        {"id", nullptr, ".",
         "a scale id takes letters, digits, '-', '_' and '.' (at most 64), and is not . or .."},
        {"id", nullptr, "..",
         "a scale id takes letters, digits, '-', '_' and '.' (at most 64), and is not . or .."},
        {"id", nullptr, QString(65, QLatin1Char('x')),
         "a scale id takes letters, digits, '-', '_' and '.' (at most 64), and is not . or .."},
    };
    int arquivos = 0;
    for (const TCasoOpcao& c : casos) {
        SCOPED_TRACE(std::string(c.opcao) + " " +
                     c.valor.value_or(QStringLiteral("(left out)")).toStdString());
        QStringList linha;
        QByteArray chaves;
        const auto escrever = [&](const char* opcao, const char* chave, const QString& valor) {
            linha << QStringLiteral("--") + QLatin1String(opcao) << valor;
            if (chave) chaves += QByteArray(chave) + " = " + valor.toUtf8() + '\n';
        };
        for (const auto& [opcao, valor] : {std::pair("model", "balToledo"), std::pair("port", "/dev/ttyS0")})
            if (opcao != std::string_view(c.opcao)) escrever(opcao, opcao, QLatin1String(valor));
        if (c.valor) escrever(c.opcao, c.chave, *c.valor);
        const QString secao = c.chave ? QStringLiteral("a") : *c.valor;
        const QString arquivo = dir.filePath(QStringLiteral("s%1.ini").arg(++arquivos));
        QFile ini(arquivo);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[" + secao.toUtf8() + "]\n" + chaves);
        ini.close();
        // The line of the key at fault, the section's when the key is left out or is its name.
        const qsizetype linhaDaChave = c.chave && c.valor ? 1 + chaves.count('\n') : 1;
        const QString onde = QStringLiteral("%1:%2 [%3]").arg(arquivo).arg(linhaDaChave).arg(secao);
        const std::pair<QStringList, QString> formas[] = {
            {linha, QStringLiteral("--") + QLatin1String(c.opcao)},
            {{"--config", arquivo}, c.chave ? onde + QLatin1Char(' ') + QLatin1String(c.chave) : onde},
        };
        for (const auto& [argumentos, nome] : formas) {
            const TResultadoCli r =
                Vornbal(QStringList{"serve", "--listen", "127.0.0.1:0"} + argumentos, QByteArray(), 10000);
            EXPECT_EQ(r.saida, 2) << nome.toStdString() << ": " << r.err.toStdString();
            EXPECT_EQ(r.err, QStringLiteral("vornbal: %1: %2").arg(nome, c.motivo) + FimDaRecusa);
        }
    }
}

// What the file and the options say, the service serves alike: names and ordinals of
// any case, a value with a comma whole.
TEST(ServicoPartida, AScaleReadsTheSameFromItsOptionsAndFromItsSection) {
    const QString porta = QStringLiteral("/dev/serial/by-id/usb-not-plugged-in");
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("scales.ini"));
    QFile ini(arquivo);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[counter]\nmodel = BALTOLEDO\nport = " + porta.toUtf8() +
              "\nparams = BAUD=4800 STOP=1,5\nmode = poll\ninterval = 300\npos_ini = 2\npos_fim = 7\n");
    ini.close();
    const QStringList formas[] = {
        {"--model", "2", "--port", porta, "--params", "BAUD=4800 STOP=1,5", "--mode", "poll", "--interval",
         "300", "--id", "counter", "--pos-ini", "2", "--pos-fim", "7"},
        {"--config", arquivo},
    };
    for (const QStringList& argumentos : formas) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        TServicoCli servico(argumentos);
        ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
        TClienteHttp http;
        const QJsonArray balancas = http.Obter(servico.Url(QStringLiteral("/v1/scales"))).Lista();
        ASSERT_EQ(balancas.size(), 1);
        const QJsonObject b = balancas[0].toObject();
        EXPECT_EQ(b[QStringLiteral("id")].toString(), QStringLiteral("counter"));
        EXPECT_EQ(b[QStringLiteral("model")].toString(), QStringLiteral("balToledo"));
        EXPECT_EQ(b[QStringLiteral("port")].toString(), porta);
        EXPECT_EQ(b[QStringLiteral("params")].toString(), QStringLiteral("BAUD=4800 STOP=1,5"));
        EXPECT_EQ(b[QStringLiteral("mode")].toString(), QStringLiteral("poll"));
        EXPECT_EQ(b[QStringLiteral("interval_ms")].toInt(), 300);
        EXPECT_EQ(servico.Parar(), 0);
    }
}

// A serial path with nothing behind it yet is an adapter not plugged in: the service
// starts and waits for it.
TEST(ServicoPartida, AMissingSerialPathStillStartsAndWaits) {
    TServicoCli servico({"--model", "balToledo", "--port", "/dev/serial/by-id/usb-not-plugged-in"});
    EXPECT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    EXPECT_EQ(servico.Parar(), 0);
}

// An address already taken ends the service with exit 1 and its one line: nothing of
// what was made for the threads that never started (a timer among them) is stopped
// from the wrong thread on the way out.
TEST(ServicoPartida, AnAddressAlreadyTakenEndsItWithOneLine) {
    QTcpServer ocupado;
    ASSERT_TRUE(ocupado.listen(QHostAddress::LocalHost));
    const QString endereco = QStringLiteral("127.0.0.1:%1").arg(ocupado.serverPort());
    TServicoCli servico(
        {"--model", "balToledo", "--port", "/dev/serial/by-id/usb-not-plugged-in", "--listen", endereco},
        true);
    EXPECT_TRUE(servico.Base().isEmpty());
    EXPECT_EQ(servico.Parar(), 1);
    EXPECT_EQ(servico.Erros(),
              QStringLiteral("vornbal: cannot listen on 127.0.0.1 port %1\n").arg(ocupado.serverPort()));
}

} // namespace
