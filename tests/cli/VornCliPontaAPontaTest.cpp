// vornbal end to end: a simulated scale and a reader, two real processes on a real
// pseudo-terminal or loopback socket.  Expected readings follow from the models'
// reply rules and the window's display rules.
#include "ApoioCli.h"
#include "Arquivo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// The message expected of a stable reading, in the text output's second field and in the JSON
// member "message" alike. A message of several lines differs between the two: text output joins
// its lines with "/ ", JSON keeps the CR LF.
const QString Ok = QStringLiteral("Leitura OK !");
const QString Ponto = QStringLiteral(".");

// weight <TAB> message <TAB> reply
QStringList Campos(const QString& linha) {
    // Empty fields are kept, so "-9.000\t\t" still splits into three. Callers that trim the output
    // first compare just the first two fields, because trimming can take blanks or tabs off the
    // end.
    return linha.split(QLatin1Char('\t'));
}

// Holds no state: the parameter is the model name as given to --model, and each instance starts
// its own simulator on its own port.
class VornbalPorModelo : public ::testing::TestWithParam<const char*> {};

TEST_P(VornbalPorModelo, ReadsBackTheSimulatedWeight) {
    const QString modelo = QString::fromLatin1(GetParam());
    TSimuladorCli sim({"--model", modelo, "--weight", "12.5", "--decimal-separator", Ponto});
    ASSERT_TRUE(sim.Porta().startsWith(QStringLiteral("/dev/"))) << sim.Porta().toStdString();
    // The read ends with the reply; a deadline far above the default spares a loaded
    // sanitizer build a time-out for a reply that was on its way.
    QStringList leitura{"read", "--model",   modelo, "--port", sim.Porta(), "--decimal-separator",
                        Ponto,  "--timeout", "20000"};
    // The generic model reads the field its user sets.
    if (modelo == QLatin1String("balNenhum") || modelo == QLatin1String("balGenerica"))
        leitura << "--pos-ini"
                << "2"
                << "--pos-fim"
                << "7";
    const TResultadoCli r = Vornbal(leitura);
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QStringList linhas = r.Linhas();
    ASSERT_EQ(linhas.size(), 1) << r.out.toStdString();
    const QStringList campos = Campos(linhas[0]);
    ASSERT_EQ(campos.size(), 3) << linhas[0].toStdString();
    EXPECT_EQ(campos[0], QStringLiteral("12.500"));
    EXPECT_EQ(campos[1], Ok);
    EXPECT_FALSE(campos[2].isEmpty());
    EXPECT_EQ(sim.Parar(), 0);
}

// Written out by hand, not taken from the tool: a new model has to be added here to get its round
// trip. The 18 names match the 18 lines that VornbalModels expects; balNenhum and balGenerica are
// the two that also need field positions.
INSTANTIATE_TEST_SUITE_P(Todos, VornbalPorModelo,
                         ::testing::Values("balNenhum", "balFilizola", "balToledo", "balToledo2090",
                                           "balToledo2180", "balUrano", "balLucasTec", "balMagna",
                                           "balDigitron", "balMagellan", "balUranoPOP", "balLider",
                                           "balRinnert", "balMuller", "balSaturno", "balAFTS", "balGenerica",
                                           "balLibratek"));

// The frame carries the weight as the digits 001250 with no separator in it, so the comma in
// "1,250" comes from the reader's --decimal-separator alone.
TEST(VornbalRead, ShowsTheReplyAsTheWindowDoesAndTheSystemSeparator) {
    // Toledo layout A for 1.25 kg.
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    const TResultadoCli r =
        Vornbal({"read", "--model", "balToledo", "--port", sim.Porta(), "--decimal-separator", ","});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    // Each byte is followed by a blank, and control bytes are spelt as # and their decimal code.
    // STX, a blank and "0" therefore give "#2", three blanks and "0", and the closing CR gives
    // "#13 " with a blank before the line break. The whole output is compared so that this blank
    // counts too.
    EXPECT_EQ(r.out,
              QStringLiteral("1,250\tLeitura OK !\t#2   0 0 1 2 5 0   0 0 0 0 0 0 0 0 0 0 0 0 #13 \n"));
}

TEST(VornbalRead, UnstableReadingsThenTheWeight) {
    // Toledo asks once per reading: the first reading is unstable, the second stable.
    TSimuladorCli toledo({"--model", "balToledo", "--weight", "12.5", "--unstable", "1"});
    // Both readings come from one run.
    const TResultadoCli r =
        Vornbal({"read", "--model", "balToledo", "--port", toledo.Porta(), "--repeat", "2"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    ASSERT_EQ(r.Linhas().size(), 2) << r.out.toStdString();
    // The code -1 stands in the weight column in the same three-decimal form as a weight; the
    // message tells them apart.
    EXPECT_EQ(Campos(r.Linhas()[0]).mid(0, 2),
              (QStringList{"-1.000", "Peso Instavel ! / Tente Nova Leitura"}));
    EXPECT_EQ(Campos(r.Linhas()[1]).mid(0, 2), (QStringList{"12.500", Ok}));

    // Filizola asks again while unstable: one reading gets past two unstable replies.
    TSimuladorCli filizola({"--model", "balFilizola", "--weight", "12.5", "--unstable", "2"});
    // Ordinal 1 is balFilizola, the model the simulator was given by name. Without --repeat there
    // is one reading, so a first field of -1.000 would mean the read gave up at an unstable reply.
    const TResultadoCli f =
        Vornbal({"read", "--model", "1", "--port", filizola.Porta(), "--timeout", "3000"});
    ASSERT_EQ(f.saida, 0) << f.err.toStdString();
    EXPECT_EQ(Campos(f.out.trimmed()).mid(0, 2), (QStringList{"12.500", Ok}));
}

TEST(VornbalRead, JsonGivesTheStatusAndNoWeightForACode) {
    TSimuladorCli toledo({"--model", "balToledo", "--weight", "12.5", "--unstable", "1"});
    const TResultadoCli r =
        Vornbal({"read", "--model", "balToledo", "--port", toledo.Porta(), "--repeat", "2", "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    ASSERT_EQ(r.Linhas().size(), 2) << r.out.toStdString();
    // Each line is a JSON document of its own and is parsed alone. A line that does not parse
    // gives an empty object, which fails the status check.
    const QJsonObject instavel = QJsonDocument::fromJson(r.Linhas()[0].toUtf8()).object();
    EXPECT_EQ(instavel.value("status").toString(), QStringLiteral("unstable"));
    // The member has to be there with the value null: for a missing key Qt returns an undefined
    // value, for which isNull() is false.
    EXPECT_TRUE(instavel.value("weight").isNull());
    EXPECT_EQ(instavel.value("code").toDouble(), -1);
    EXPECT_EQ(instavel.value("message").toString(), QStringLiteral("Peso Instavel ! \r\nTente Nova Leitura"));
    const QJsonObject estavel = QJsonDocument::fromJson(r.Linhas()[1].toUtf8()).object();
    EXPECT_EQ(estavel.value("status").toString(), QStringLiteral("stable"));
    EXPECT_EQ(estavel.value("weight").toDouble(), 12.5);
    // Unstable readings are numbered as well, so the stable one is the second.
    EXPECT_EQ(estavel.value("seq").toInt(), 2);
}

TEST(VornbalRead, JsonCarriesTheWholeReadingAndNoiseIsAnError) {
    const QByteArray linha("P`001250\r"); // 00125.0 kg after the backquote
    const QByteArray cincoLinhas = linha.repeated(5);
    struct {
        const char* modelo;
        QByteArray resposta;
        const char* status;
        double codigo;
        const char* detalhe;
    } casos[] = {
        {"balToledo2180", cincoLinhas, "stable", 125.0, nullptr},
        // A Digitron frame's length and end around a field that reads as nothing: the
        // model's rules give 0, but no scale said it was empty.
        {"balDigitron", "XABCDEFG\r", "error", 0, "unrecognised reply"},
    };
    for (const auto& c : casos) {
        TSimuladorCli sim({"--model", c.modelo, "--reply-hex", QString::fromLatin1(c.resposta.toHex())});
        const TResultadoCli r =
            Vornbal({"read", "--model", c.modelo, "--port", sim.Porta(), "--timeout", "500", "--json"});
        ASSERT_EQ(r.saida, c.detalhe ? 4 : 0) << c.modelo << r.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(o.value("status").toString(), QLatin1String(c.status)) << c.modelo;
        EXPECT_EQ(o.value("code").toDouble(), c.codigo) << c.modelo;
        EXPECT_EQ(o.value("reply_hex").toString(), QString::fromLatin1(c.resposta.toHex())) << c.modelo;
        EXPECT_EQ(o.value("detail").toString(), c.detalhe ? QLatin1String(c.detalhe) : QLatin1String())
            << c.modelo;
    }
}

// Line noise (a wrong speed) is no empty scale: the reading is printed as it is and
// the run ends as a failed reading does, saying why.
TEST(VornbalRead, NoiseEndsWithExit4AndSaysTheReplyWasNotRecognised) {
    // Not a weight to any model: Toledo 2180 reads a line without its backquote as
    // unstable, so the noise has one, with no number after it.
    const QByteArray ruido("X`ABCDEF\r");
    struct {
        const char* modelo;
        QByteArray resposta;
    } casos[] = {{"balToledo", ruido}, {"balFilizola", ruido}, {"balToledo2180", ruido.repeated(5)}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        TSimuladorCli sim({"--model", c.modelo, "--reply-hex", QString::fromLatin1(c.resposta.toHex())});
        const TResultadoCli r =
            Vornbal({"read", "--model", c.modelo, "--port", sim.Porta(), "--timeout", "500"});
        EXPECT_EQ(r.saida, 4);
        ASSERT_EQ(r.Linhas().size(), 1) << r.out.toStdString();
        EXPECT_TRUE(r.Linhas()[0].startsWith(QLatin1String("0.000\t"))) << r.out.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("vornbal: the reply from %1 was not recognised as %2's\n")
                             .arg(sim.Porta(), QLatin1String(c.modelo)));
    }
}

TEST(VornbalRead, ASilentScaleGivesMinus9WithoutMessage) {
    // A literal reply that is empty: the scale never answers.
    TSimuladorCli sim({"--model", "balToledo", "--reply-hex", ""});
    const TResultadoCli r =
        Vornbal({"read", "--model", "balToledo", "--port", sim.Porta(), "--timeout", "300"});
    // Exit 4 follows from the last reading being -9. The line is still printed, with both tabs and
    // two empty fields, so a script can split it like any other.
    EXPECT_EQ(r.saida, 4) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("-9.000\t\t\n"));
}

TEST(VornbalRead, LiteralRepliesInOrder) {
    // Layout B frames "12.500" then "1.5": the last one repeats.
    TSimuladorCli sim({"--model", "balToledo", "--reply-hex", "02 20 31 32 2e 35 30 30 03", "02312e3503"});
    // Three readings against two literal replies: the third shows that the list stays on its last
    // entry instead of starting over or falling silent. The replies are also spelt in two ways,
    // with blanks between the bytes and without.
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", sim.Porta(), "--repeat", "3"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    QStringList pesos;
    for (const QString& l : r.Linhas())
        pesos << Campos(l).first();
    EXPECT_EQ(pesos, (QStringList{"12.500", "1.500", "1.500"}));
}

TEST(VornbalRead, OverTcpToASimulatorOnAFreeLoopbackPort) {
    // Port 0 lets the system choose a free port. The simulator prints the number it got, and
    // Porta() hands that name to the reader, so no fixed port can clash with another process.
    TSimuladorCli sim({"--model", "balFilizola", "--weight", "12.5", "--port", "TCP:127.0.0.1:0"});
    ASSERT_TRUE(sim.Porta().startsWith(QStringLiteral("TCP:127.0.0.1:"))) << sim.Porta().toStdString();
    const TResultadoCli r = Vornbal({"read", "--model", "balFilizola", "--port", sim.Porta(), "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.out.toStdString();
    const QJsonObject o = doc.object();
    // The reading record, with the window's message and the time taken.
    EXPECT_EQ(o.value("scale").toString(), sim.Porta());
    EXPECT_EQ(o.value("status").toString(), QStringLiteral("stable"));
    EXPECT_EQ(o.value("weight").toDouble(), 12.5);
    // For a stable reading code and weight agree; they part when the reading is a status code,
    // where weight is null.
    EXPECT_EQ(o.value("code").toDouble(), 12.5);
    EXPECT_EQ(o.value("unit").toString(), QStringLiteral("kg"));
    EXPECT_EQ(o.value("seq").toInt(), 1);
    EXPECT_TRUE(QDateTime::fromString(o.value("ts").toString(), Qt::ISODateWithMs).isValid());
    // The time stamp is in UTC, marked by the final Z, so it does not depend on the machine's time
    // zone.
    EXPECT_TRUE(o.value("ts").toString().endsWith(QLatin1Char('Z')));
    EXPECT_EQ(o.value("message").toString(), Ok);
    // STX "012500" ETX, as the Filizola scale frames twelve and a half kilos; the reply
    // spelt as the log spells it.
    EXPECT_EQ(o.value("reply_hex").toString(), QStringLiteral("0230313235303003"));
    EXPECT_EQ(o.value("reply").toString(), QStringLiteral("[STX]012500[ETX]"));
    // At least the 200 ms pause after the request.
    EXPECT_GE(o.value("elapsed_ms").toDouble(), 200.0);
}

TEST(VornbalRead, OverIPv6ToASimulatorOnTheLoopback) {
    // The brackets keep the colons of the address apart from the one before the port number, and
    // the printed name keeps them, so it can be passed to read unchanged.
    TSimuladorCli sim({"--model", "balFilizola", "--weight", "12.5", "--port", "TCP:[::1]:0"});
    ASSERT_TRUE(sim.Porta().startsWith(QStringLiteral("TCP:[::1]:"))) << sim.Porta().toStdString();
    const TResultadoCli r = Vornbal({"read", "--model", "balFilizola", "--port", sim.Porta()});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_EQ(Campos(r.out.trimmed()).mid(0, 2), (QStringList{"12.500", Ok}));
}

TEST(VornbalRead, APortThatCannotBeOpenedExitsWith3) {
    // The name is well formed and fails at opening, hence 3 and not the 2 of a usage error. No
    // reading line is printed, not even a -9.
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", "/dev/vornbal-no-such-port"});
    EXPECT_EQ(r.saida, 3);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
}

TEST(VornbalRead, UsageErrors) {
    // In order: no model, no port, zero repeats, a zero time-out, a bad baud rate and a stray
    // argument. /dev/null exists, so a missing device, which exits with 3, cannot be what stops
    // the run.
    const QStringList casos[] = {
        {"--port", "/dev/null"},
        {"--model", "balToledo"},
        {"--model", "balToledo", "--port", "/dev/null", "--repeat", "0"},
        {"--model", "balGenerica", "--port", "/dev/null", "--timeout", "0"},
        {"--model", "balToledo", "--port", "/dev/null", "--params", "BAUD=10"},
        {"--model", "balToledo", "--port", "/dev/null", "extra"},
    };
    for (const QStringList& argumentos : casos) {
        const TResultadoCli r = Vornbal(QStringList{"read"} + argumentos);
        EXPECT_EQ(r.saida, 2) << argumentos.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
}

TEST(VornbalMonitor, PrintsWhatAStreamingScaleSends) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "12.5", "--stream", "100"});
    // --count ends the run after three readings; the simulator itself goes on sending every 100
    // ms.
    const TResultadoCli r =
        Vornbal({"monitor", "--model", "balToledo", "--port", sim.Porta(), "--count", "3", "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QStringList linhas = r.Linhas();
    ASSERT_EQ(linhas.size(), 3) << r.out.toStdString();
    for (int i = 0; i < 3; ++i) {
        const QJsonObject o = QJsonDocument::fromJson(linhas[i].toUtf8()).object();
        EXPECT_EQ(o.value("status").toString(), QStringLiteral("stable")) << linhas[i].toStdString();
        EXPECT_EQ(o.value("weight").toDouble(), 12.5);
        // Numbering starts at 1 and has no gaps.
        EXPECT_EQ(o.value("seq").toInt(), i + 1);
        EXPECT_EQ(o.value("message").toString(), Ok);
    }
}

TEST(VornbalMonitor, StopsAfterItsDuration) {
    // Libratek streams on its own; the text form for each reading.
    TSimuladorCli sim({"--model", "balLibratek", "--weight", "1.25"});
    // With no --count, the duration alone ends the run. How many readings fit into a second
    // depends on the machine, so the test asks for at least one and checks each.
    const TResultadoCli r =
        Vornbal({"monitor", "--model", "balLibratek", "--port", sim.Porta(), "--duration", "1"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    ASSERT_FALSE(r.Linhas().isEmpty());
    for (const QString& l : r.Linhas())
        EXPECT_EQ(Campos(l).mid(0, 2), (QStringList{"1.250", Ok}));
}

TEST(VornbalMonitor, EndsCleanlyOnSigterm) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "12.5", "--stream", "100"});
    // Started directly because the test has to act while the monitor is still running.
    QProcess monitor;
    monitor.start(QStringLiteral(VORNBAL_EXE), {"monitor", "--model", "balToledo", "--port", sim.Porta()});
    ASSERT_TRUE(monitor.waitForStarted());
    // The first full line proves that the monitor is past its start-up and reading, so the signal
    // arrives in the middle of its work. The loop also ends when nothing comes for 5 s or the
    // process stops; the check on the line then fails.
    while (!monitor.canReadLine() && monitor.waitForReadyRead(5000)) {
    }
    EXPECT_TRUE(monitor.readLine().startsWith("12.500\t"));
    monitor.terminate();
    ASSERT_TRUE(monitor.waitForFinished(5000));
    // terminate() sends SIGTERM, and a process killed by it would report CrashExit. NormalExit
    // with code 0 shows that the monitor took the signal and left by its own path.
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0);
}

TEST(VornbalRead, LateAndSplitRepliesStillRead) {
    // Toledo 2180 collects its five lines up to each CR, whatever the pieces.
    TSimuladorCli pedacos({"--model", "balToledo2180", "--weight", "12.5", "--chunk", "3"});
    // Pieces of 3 bytes are shorter than one line of this model, so a read that took the first
    // piece as the whole reply would not get the weight.
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo2180", "--port", pedacos.Porta()});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_EQ(Campos(r.out.trimmed()).mid(0, 2), (QStringList{"12.500", Ok}));

    // An answer 300 ms late is still within the read's time-out.
    TSimuladorCli atraso({"--model", "balMagna", "--weight", "12.5", "--delay", "300"});
    const TResultadoCli m = Vornbal({"read", "--model", "balMagna", "--port", atraso.Porta()});
    ASSERT_EQ(m.saida, 0) << m.err.toStdString();
    EXPECT_EQ(Campos(m.out.trimmed()).mid(0, 2), (QStringList{"12.500", Ok}));
}

TEST(VornbalModels, OneLinePerModel) {
    const TResultadoCli r = Vornbal({"models"});
    ASSERT_EQ(r.saida, 0);
    const QStringList linhas = r.Linhas();
    // One line for each ordinal from 0 to 17; --model refuses 18.
    ASSERT_EQ(linhas.size(), 18);
    // Ordinal, name and label, separated by tabs. Labels repeat ("Generica" is both 0 and 16), so
    // a model has to be chosen by one of the first two fields.
    EXPECT_EQ(linhas[0], QStringLiteral("0\tbalNenhum\tGenerica"));
    EXPECT_EQ(linhas[2], QStringLiteral("2\tbalToledo\tToledo"));
    EXPECT_EQ(linhas[3], QStringLiteral("3\tbalToledo2090\tToledo 2090"));
    EXPECT_EQ(linhas[10], QStringLiteral("10\tbalUranoPOP\tUrano"));
    EXPECT_EQ(linhas[16], QStringLiteral("16\tbalGenerica\tGenerica"));
    EXPECT_EQ(linhas[17], QStringLiteral("17\tbalLibratek\tLibratek"));
}

TEST(VornbalSimulate, UsageErrors) {
    const QStringList casos[] = {
        {"--weight", "1"},                                              // no model
        {"--model", "balToledo"},                                       // neither weight nor replies
        {"--model", "balToledo", "--weight", "1", "--reply-hex", "02"}, // both
        {"--model", "balMagna", "--weight", "1", "--unstable", "1"},    // no unstable reply
        {"--model", "balUranoPOP", "--weight", "100"},                  // beyond its 16 bytes
        {"--model", "balToledo", "--weight", "-1"},
        {"--model", "balToledo", "--weight", "abc"},
        {"--model", "balToledo", "--reply-hex", "0"},
        {"--model", "balToledo", "--weight", "1", "--port", "COM1"},
        {"--model", "balToledo", "--weight", "1", "--port", "TCP:127.0.0.1"},
        {"--model", "balToledo", "--weight", "1", "--port", "TCP:127.0.0.1:0", "--link", "/tmp/x"},
    };
    for (const QStringList& argumentos : casos) {
        // A simulator whose arguments were accepted would go on serving, so the wait is cut to 5
        // s: a case wrongly let through fails soon.
        const TResultadoCli r = Vornbal(QStringList{"simulate"} + argumentos, QByteArray(), 5000);
        EXPECT_EQ(r.saida, 2) << argumentos.join(' ').toStdString() << r.err.toStdString();
        // Empty output also means that no port name was announced to a script waiting for one.
        EXPECT_TRUE(r.out.isEmpty()) << argumentos.join(' ').toStdString();
    }
}

TEST(VornbalSimulate, NotesARoundedWeightAndStopsOnSigterm) {
    TSimuladorCli sim({"--model", "balToledo2180", "--weight", "1.25"});
    EXPECT_TRUE(sim.Porta().startsWith(QStringLiteral("/dev/")));
    EXPECT_EQ(sim.Parar(), 0);
    // This model sends tenths of a kilo, so 1.25 goes out as 1.3; the note on standard error tells
    // the user which weight a reader will see.
    EXPECT_TRUE(sim.Erros().contains(QStringLiteral("1.3"))) << sim.Erros().toStdString();
}

TEST(VornbalSimulate, LinkNamesThePtyWhileItRunsAndReplacesOnlyALink) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("scale"));
    // A link left by a simulator that was killed is replaced.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
    {
        TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25", "--link", link});
        // With --link the simulator announces the link's name in place of the pseudo-terminal's
        // own.
        ASSERT_EQ(sim.Porta(), link);
        // Read while the simulator runs, because the link goes away when it stops.
        const QString alvo = QFileInfo(link).symLinkTarget();
        EXPECT_TRUE(alvo.startsWith(QStringLiteral("/dev/pts/"))) << alvo.toStdString();
        // The pty behind the name answers.
        const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", alvo});
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("1.250\t")))
            << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(sim.Parar(), 0);
    }
    // Both checks are needed: exists() follows a link and is false for one whose target is gone,
    // so a link left dangling would pass the second check and is caught by this one.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(link));

    // Anything but a link is left alone.
    QFile arquivo(link);
    // A plain file now takes the name that the link had.
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("keep");
    arquivo.close();
    const TResultadoCli r =
        Vornbal({"simulate", "--model", "balToledo", "--weight", "1", "--link", link}, QByteArray(), 5000);
    // The arguments are valid and it is the port that cannot be created, hence 3 and not 2.
    EXPECT_EQ(r.saida, 3) << r.err.toStdString();
    EXPECT_EQ(LerArquivo(link), QByteArray("keep"));
}

} // namespace
