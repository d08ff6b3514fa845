// The configuration file as `vornbal serve --check` reads it: kept as written (the
// file's order, no escapes, no lists), and refused with the line at fault for every
// form another INI reader would take otherwise.
#include "ApoioServico.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

const QByteArray Balanca = "model = balToledo\nport = /dev/serial/by-id/usb-not-plugged-in\n";

class ConfigArquivo : public ::testing::Test {
protected:
    QString Gravar(const QByteArray& conteudo) {
        const QString nome = pasta.filePath(QStringLiteral("s%1.ini").arg(++arquivos));
        QFile f(nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size());
        return nome;
    }
    TResultadoCli Verificar(const QString& arquivo, const QStringList& mais = {}) {
        return Vornbal(QStringList{"serve", "--check", "--config", arquivo} + mais, QByteArray(), 10000);
    }
    QTemporaryDir pasta;
    int arquivos = 0;
};

// Sections keep the file's order; names and values are what the file says, with the
// forms an INI library decodes or takes for its own left as they are.
TEST_F(ConfigArquivo, SectionsAndValuesStayAsWrittenInTheFilesOrder) {
    const QString arquivo = Gravar("; lanes in the order of the counter\n"
                                   "[zeta]\n" +
                                   Balanca + "[general]\n" + Balanca + "\t[ scale-1 ]  \r\n" + Balanca +
                                   "params = STOP=1,5   BAUD=4800\r\n"
                                   "# the last one\n"
                                   "[alpha]\n" +
                                   Balanca + "mode=poll\ninterval=250\n");
    const TResultadoCli r = Verificar(arquivo);
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    const QString porta = QStringLiteral("/dev/serial/by-id/usb-not-plugged-in");
    EXPECT_EQ(r.Linhas(), (QStringList{
                              "scale zeta: balToledo on " + porta + ", demand",
                              "scale general: balToledo on " + porta + ", demand",
                              "scale scale-1: balToledo on " + porta + " (STOP=1,5   BAUD=4800), demand",
                              "scale alpha: balToledo on " + porta + ", poll every 250 ms",
                              "listen: 127.0.0.1:8765",
                              "token: none",
                          }));
}

struct TCasoArquivo {
    const char* nome;
    QByteArray conteudo;
    QString recusa; // after "vornbal: FILE"
};

TEST_F(ConfigArquivo, EachFormAnotherReaderWouldTakeOtherwiseIsRefusedWithItsLine) {
    const TCasoArquivo casos[] = {
        {"a percent escape is a name of its own, and no id", "[scale%31]\n" + Balanca,
         ":1 [scale%31]: a scale id takes letters, digits, '-', '_' and '.' (at most 64), and is not . or "
         ".."},
        {"a key with a slash", "[a]\n" + Balanca + "a/b = 1\n", ":4 [a]: unknown key 'a/b'"},
        {"an escaped key", "[a]\n" + Balanca + "mod%65 = poll\n", ":4 [a]: unknown key 'mod%65'"},
        {"a key given twice", "[a]\nmode = poll\n" + Balanca + "mode = demand\n",
         ":5 [a] mode: the key is given twice in the section (first on line 2)"},
        {"a section given twice, far apart", "[a]\n" + Balanca + "[b]\n" + Balanca + "\n[a]\n" + Balanca,
         ":8 [a]: the section is given twice (first on line 1)"},
        {"a broker key given twice", "[mqtt]\nurl = mqtt://127.0.0.1\nqos = 1\nqos = 0\n",
         ":4 [mqtt] qos: the key is given twice in the section (first on line 3)"},
        {"a reserved name in capitals", "[MQTT]\nurl = mqtt://127.0.0.1\n",
         ":1 [MQTT]: mqtt and service are reserved section names, written in lower case"},
        {"a quoted value", "[a]\n" + Balanca + "params = \"BAUD=9600 DATA=7\"\n",
         ":4 [a] params: a double quote in the value (a value is taken as written, to the end of its line: "
         "leave the quotes out)"},
        {"a comment after a value", "[a]\n" + Balanca + "mode = poll ; every 200 ms\n",
         ":4 [a] mode: a ';' in the value (a comment takes a line of its own)"},
        {"a key before any section", "model = balToledo\n[a]\n" + Balanca,
         ":1: a key before the first [SECTION]"},
        {"a line that is no key", "[a]\n" + Balanca + "mode poll\n",
         ":4: expected [SECTION], KEY = VALUE or a comment (; or #)"},
        {"a section left open", "[a\n" + Balanca,
         ":1: expected [SECTION], KEY = VALUE or a comment (; or #)"},
        {"a control character in a value", "[a]\n" + Balanca + "log = scale\x1b[2J.log\n",
         ":4: a control character in the line"},
        {"a C1 control character (CSI) in a value",
         "[a]\n" + Balanca +
             "log = scale\xc2\x9b"
             "2J.log\n",
         ":4: a control character in the line"},
        {"a lone carriage return", "[a]\n" + Balanca + "mode = poll\rmode = demand\n",
         ":4: a carriage return inside the line (lines end with LF or CR LF)"},
        {"a file whose lines end in CR alone", "[a]\rmodel = balToledo\rport = /dev/ttyS0\r",
         ":1: a carriage return inside the line (lines end with LF or CR LF)"},
        {"a line that is not UTF-8",
         "[a]\n" + Balanca +
             "log = /var/log/balan\xe7"
             "a.log\n",
         ":4: the line is not UTF-8"},
        {"a line past 64 KiB", "[a]\n" + Balanca + "log = " + QByteArray(65536 - 5, 'x') + '\n',
         ":4: the line is longer than 65536 bytes"},
        {"a key the device reads inside another word", "[a]\n" + Balanca + "params = XBAUD=300 BAUD=9600\n",
         ":4 [a] params: 'XBAUD' holds the key BAUD, which the device would read from it"},
        {"a key the device reads once given twice",
         "[a]\n" + Balanca + "params = BAUD=9600 DATA=7 baud=19200\n",
         ":4 [a] params: BAUD is given twice (the device reads only the first)"},
        {"a flag given twice", "[a]\n" + Balanca + "params = HARDFLOW BAUD=9600 HARDFLOW\n",
         ":4 [a] params: HARDFLOW is given twice (the device reads only the first)"},
    };
    for (const TCasoArquivo& c : casos) {
        const QString arquivo = Gravar(c.conteudo);
        const TResultadoCli r = Verificar(arquivo);
        EXPECT_EQ(r.saida, 2) << c.nome;
        EXPECT_EQ(r.err, QStringLiteral("vornbal: ") + arquivo + c.recusa + FimDaRecusa) << c.nome;
        EXPECT_EQ(r.out, QString()) << c.nome;
    }
}

// A file of more than 1 MiB is refused before a line of it is read, however it is made.
TEST_F(ConfigArquivo, AFileOverOneMebibyteIsRefused) {
    QByteArray comentarios;
    while (comentarios.size() <= 1024 * 1024)
        comentarios += "; " + QByteArray(1000, 'c') + '\n';
    const QString grande = Gravar("[a]\n" + Balanca + comentarios);
    const TResultadoCli r = Verificar(grande);
    EXPECT_EQ(r.saida, 2);
    EXPECT_EQ(r.err, QStringLiteral("vornbal: %1: larger than 1048576 bytes (1 MiB), more than a "
                                    "configuration needs")
                             .arg(grande) +
                         FimDaRecusa);
    QByteArray exato = "[a]\n" + Balanca;
    while (exato.size() < 1024 * 1024)
        exato += "; " + QByteArray(std::min<qsizetype>(1000, 1024 * 1024 - exato.size() - 3), 'c') + '\n';
    ASSERT_EQ(exato.size(), 1024 * 1024);
    EXPECT_EQ(Verificar(Gravar(exato)).saida, 0) << "a file of exactly 1 MiB is read";
}

// --check binds nothing: the address it is told to listen on is taken, the broker
// does not exist, and it still says what would be served.
TEST_F(ConfigArquivo, CheckBindsAndOpensNothing) {
    QTcpServer ocupado;
    ASSERT_TRUE(ocupado.listen(QHostAddress::LocalHost, 0));
    const QString escuta = QStringLiteral("127.0.0.1:%1").arg(ocupado.serverPort());
    const QString arquivo =
        Gravar("[lane1]\nmodel = balFilizola\nport = TCP:127.0.0.1:9\nparams = BAUD=9600\n"
               "[mqtt]\nurl = mqtt://127.0.0.1:9\nservice_id = store-7\ndiscovery = true\n");
    const TResultadoCli r = Verificar(arquivo, {"--listen", escuta});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_EQ(r.Linhas(), (QStringList{
                              "scale lane1: balFilizola on TCP:127.0.0.1:9 (BAUD=9600), demand",
                              "listen: " + escuta,
                              "token: none",
                              "mqtt: mqtt://127.0.0.1:9 as vornbal/store-7, announced under "
                              "homeassistant/sensor/store-7_384b2868",
                          }));
    const TResultadoCli ruim = Verificar(Gravar("[a]\n" + Balanca + "mode = stream\n"));
    EXPECT_EQ(ruim.saida, 2);
}

} // namespace
