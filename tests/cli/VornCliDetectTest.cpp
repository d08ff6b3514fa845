// vornbal detect against a simulated scale on a real pseudo-terminal.  The scale
// plays one line speed; detect tries a wrong one first.  Which models tie is
// decided by the written reply rules: a frame of STX, a number and ETX is read alike
// by Filizola (the text between STX and ETX), Toledo (layout B), Digitron (bytes 2 to
// 8) and the generic models told those bytes, while AFTS reads the same bytes
// backwards; Rinnert, Muller and Toledo all take "+", the number, ETX; Urano reads
// Urano POP's "PESO L: 1,250kg" as its own "PESO: ..." text.
#include "ApoioCli.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <set>
#include <string>

namespace {

const QString Ponto = QStringLiteral(".");
const QString Em4800 = QStringLiteral("BAUD=4800 DATA=8 PARITY=N STOP=1");

// Toledo layout A as its rules lay it out: STX, one byte not read, six digits of
// thousandths, status byte 0x20, twelve bytes not read, CR (22 bytes): 1.25 kg.
const QString ToledoA = QStringLiteral("02 20 30 30 31 32 35 30 20 30 30 30 30 30 30 30 30 30 30 30 30 0d");
const QString ToledoASoletrado = QStringLiteral("[STX] 001250 000000000000[CR]");

QJsonObject Json(const TResultadoCli& r) {
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

std::set<std::string> PrimeirosModelos(const QJsonObject& o) {
    std::set<std::string> nomes;
    for (const QJsonValue v : o.value("candidates").toArray())
        if (v.toObject().value("rank").toInt() == 1)
            nomes.insert(v.toObject().value("model").toString().toStdString());
    return nomes;
}

QJsonObject CandidatoDe(const QJsonObject& o, const QString& modelo) {
    for (const QJsonValue v : o.value("candidates").toArray())
        if (v.toObject().value("model").toString() == modelo) return v.toObject();
    return QJsonObject();
}

struct TCaso {
    const char* modelo;
    std::set<std::string> primeiros; // every model tied first, the simulated one included
};

void PrintTo(const TCaso& c, std::ostream* saida) {
    *saida << c.modelo;
}

class DetectPorModelo : public ::testing::TestWithParam<TCaso> {};

TEST_P(DetectPorModelo, NamesTheModelOrItsTwinsAtTheSpeedTheScalePlays) {
    const TCaso& caso = GetParam();
    const QString modelo = QString::fromLatin1(caso.modelo);
    TSimuladorCli sim(
        {"--model", modelo, "--weight", "12.5", "--decimal-separator", Ponto, "--params", "BAUD=4800"});
    const TResultadoCli r = Vornbal({"detect", "--port", sim.Porta(), "--settings", "9600 8N1,4800 8N1",
                                     "--timeout", "300", "--decimal-separator", Ponto, "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString() << r.out.toStdString();
    const QJsonObject o = Json(r);
    EXPECT_EQ(PrimeirosModelos(o), caso.primeiros) << r.out.toStdString();
    const QJsonObject c = CandidatoDe(o, modelo);
    EXPECT_EQ(c.value("rank").toInt(), 1) << r.out.toStdString();
    EXPECT_EQ(c.value("weight").toDouble(), 12.5);
    EXPECT_EQ(c.value("params").toString(), Em4800);
    // A tie is said so.
    const QString notas = o.value("notes").toVariant().toStringList().join('\n');
    EXPECT_EQ(notas.contains(QStringLiteral("Tied first")), caso.primeiros.size() > 1) << notas.toStdString();

    // The settings and field it names read the scale.
    QStringList leitura{"read",
                        "--model",
                        modelo,
                        "--port",
                        sim.Porta(),
                        "--params",
                        c.value("params").toString(),
                        "--decimal-separator",
                        Ponto};
    if (c.contains("pos_ini"))
        leitura << "--pos-ini" << QString::number(c.value("pos_ini").toInt()) << "--pos-fim"
                << QString::number(c.value("pos_fim").toInt());
    const TResultadoCli lido = Vornbal(leitura);
    ASSERT_EQ(lido.saida, 0) << lido.err.toStdString();
    EXPECT_TRUE(lido.out.startsWith(QStringLiteral("12.500\tLeitura OK !\t"))) << lido.out.toStdString();
}

const std::set<std::string> StxNumeroEtx = {"balFilizola", "balToledo", "balDigitron",
                                            "balAFTS",     "balNenhum", "balGenerica"};

INSTANTIATE_TEST_SUITE_P(
    Todos, DetectPorModelo,
    ::testing::Values(TCaso{"balNenhum", StxNumeroEtx},
                      // Six digits of thousandths: Digitron would count hundredths and AFTS whole units
                      // backwards, but the generic field and Toledo's layout B read thousandths.
                      TCaso{"balFilizola", {"balFilizola", "balToledo", "balNenhum", "balGenerica"}},
                      TCaso{"balToledo", {"balToledo"}}, TCaso{"balToledo2090", {"balToledo2090"}},
                      TCaso{"balToledo2180", {"balToledo2180"}}, TCaso{"balUrano", {"balUrano"}},
                      TCaso{"balLucasTec", {"balLucasTec"}}, TCaso{"balMagna", {"balMagna"}},
                      TCaso{"balDigitron", StxNumeroEtx},
                      // Only Magellan asks with "W".
                      TCaso{"balMagellan", {"balMagellan"}},
                      TCaso{"balUranoPOP", {"balUrano", "balUranoPOP"}}, TCaso{"balLider", {"balLider"}},
                      // STX "+012.500" ETX: Muller would keep only the digits of a field the ETX does
                      // not close, and Digitron's bytes 2 to 8 stop short of the frame's end.
                      TCaso{"balRinnert",
                            {"balFilizola", "balToledo", "balRinnert", "balNenhum", "balGenerica"}},
                      // STX "+12.500" ETX: also exactly Digitron's nine bytes.
                      TCaso{"balMuller",
                            {"balFilizola", "balToledo", "balDigitron", "balRinnert", "balMuller",
                             "balNenhum", "balGenerica"}},
                      TCaso{"balSaturno", {"balSaturno"}}, TCaso{"balAFTS", StxNumeroEtx},
                      TCaso{"balGenerica", StxNumeroEtx}, TCaso{"balLibratek", {"balLibratek"}}));

TEST(VornbalDetect, PrintsTheEstimateTheCandidatesAndTheCommandToUse) {
    TSimuladorCli sim({"--model", "balToledo", "--reply-hex", ToledoA, "--params", "BAUD=4800"});
    const TResultadoCli r = Vornbal({"detect", "--port", sim.Porta(), "--settings", "4800 8N1", "--timeout",
                                     "300", "--models", "balToledo,balToledo2090,balMagna"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    // One setting: the port, the listening and two requests (ENQ, "P") of 300 ms each.
    EXPECT_EQ(
        r.Linhas(),
        (QStringList{QStringLiteral("Trying 1 line setting and 3 models on %1 (2 requests, 300 ms per wait): "
                                    "ends within 2 s.")
                         .arg(sim.Porta()),
                     QStringLiteral("1\tbalToledo\t%1\t1.25 kg\t[ENQ]\t%2").arg(Em4800, ToledoASoletrado),
                     QStringLiteral("Use: vornbal read --model balToledo --port %1 --params \"%2\"")
                         .arg(sim.Porta(), Em4800)}));
}

TEST(VornbalDetect, TriesATcpPortOnceWithoutLineSettings) {
    // Magna's line as its rules give it: "PESO 1.250kg" CR LF, asked with "P".
    TSimuladorCli sim({"--model", "balMagna", "--reply-hex", "50 45 53 4f 20 31 2e 32 35 30 6b 67 0d 0a",
                       "--port", "TCP:127.0.0.1:0"});
    const TResultadoCli r = Vornbal({"detect", "--port", sim.Porta(), "--timeout", "300"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_EQ(
        r.Linhas(),
        (QStringList{QStringLiteral("Trying 18 models on %1 (3 requests, 300 ms per wait): ends within 5 s.")
                         .arg(sim.Porta()),
                     QStringLiteral("1\tbalMagna\t-\t1.25 kg\tP\tPESO 1.250kg[CR][LF]"),
                     QStringLiteral("Use: vornbal read --model balMagna --port %1").arg(sim.Porta())}));
}

TEST(VornbalDetect, HearsAScaleThatSendsUnasked) {
    // Frames far enough apart to be told one from the next by the silence between.
    TSimuladorCli sim({"--model", "balToledo", "--stream", "250", "--reply-hex", ToledoA});
    const TResultadoCli r =
        Vornbal({"detect", "--port", sim.Porta(), "--settings", "9600", "--timeout", "1000", "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QJsonObject c = CandidatoDe(Json(r), "balToledo");
    EXPECT_EQ(c.value("rank").toInt(), 1) << r.out.toStdString();
    EXPECT_EQ(c.value("weight").toDouble(), 1.25);
    EXPECT_EQ(c.value("request").toString(), QString());
    EXPECT_EQ(c.value("reply").toString(), ToledoASoletrado);
}

TEST(VornbalDetect, SettingsThatAPseudoTerminalCannotTellApartTie) {
    TSimuladorCli sim(
        {"--model", "balToledo", "--reply-hex", ToledoA, "--params", "BAUD=4800 DATA=7 PARITY=E"});
    const TResultadoCli r =
        Vornbal({"detect", "--port", sim.Porta(), "--settings", "4800 8N1,4800 7E1,2400 7E1", "--timeout",
                 "300", "--models", "balToledo", "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QJsonObject o = Json(r);
    const QJsonObject c = CandidatoDe(o, "balToledo");
    EXPECT_EQ(c.value("params").toString(), Em4800);
    EXPECT_EQ(c.value("also_params").toVariant().toStringList(),
              QStringList{QStringLiteral("BAUD=4800 DATA=7 PARITY=E STOP=1")});
    EXPECT_TRUE(o.value("notes").toArray().first().toString().startsWith(QStringLiteral(
        "balToledo answered alike at BAUD=4800 DATA=8 PARITY=N STOP=1, BAUD=4800 DATA=7 PARITY=E "
        "STOP=1")))
        << r.out.toStdString();
}

TEST(VornbalDetect, OnlyTheModelsAskedForAreTried) {
    // STX "012.500" ETX, which six models read; two are asked for.
    TSimuladorCli sim({"--model", "balDigitron", "--reply-hex", "02 30 31 32 2e 35 30 30 03"});
    const TResultadoCli r = Vornbal({"detect", "--port", sim.Porta(), "--settings", "9600", "--timeout",
                                     "300", "--models", "balAFTS,8", "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QJsonObject o = Json(r);
    EXPECT_EQ(PrimeirosModelos(o), (std::set<std::string>{"balDigitron", "balAFTS"}));
    // Digitron reads 12.5 and AFTS, backwards, 5.21: only the display tells.
    EXPECT_EQ(CandidatoDe(o, "balAFTS").value("weight").toDouble(), 5.21);
    EXPECT_TRUE(o.value("notes").toArray().last().toString().startsWith(
        QStringLiteral("Tied first, reading the replies as different weights: 12.5 kg (balDigitron); 5.21 kg "
                       "(balAFTS).")))
        << r.out.toStdString();
}

TEST(VornbalDetect, ASilentPortEndsWithinItsEstimateWithNoCandidate) {
    // The scale plays 4800 baud; detect tries two other speeds, where nothing answers.
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1", "--params", "BAUD=4800"});
    QElapsedTimer relogio;
    relogio.start();
    const TResultadoCli r = Vornbal(
        {"detect", "--port", sim.Porta(), "--settings", "9600 8N1,19200 8N1", "--timeout", "200", "--json"});
    const qint64 decorrido = relogio.elapsed();
    EXPECT_EQ(r.saida, 4) << r.err.toStdString();
    const QJsonObject o = Json(r);
    EXPECT_TRUE(o.value("candidates").toArray().isEmpty());
    // Two settings, each: the port, listening, three requests.
    EXPECT_EQ(o.value("estimate_ms").toInteger(), 2 * (250 + 4 * 200));
    EXPECT_LE(o.value("elapsed_ms").toInteger(), o.value("estimate_ms").toInteger());
    // The process as a whole, start-up included: it ends, far below a hang.
    EXPECT_LT(decorrido, o.value("estimate_ms").toInteger() + 20000);
    // Every wait of a silent run lasts to its end: a machine slow enough to spend the
    // opening allowance has the last wait cut, and the run says so first.
    const QStringList notas = o.value("notes").toVariant().toStringList();
    ASSERT_EQ(notas.size(), o.value("complete").toBool() ? 1 : 2) << notas.join('|').toStdString();
    if (notas.size() == 2) {
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^Stopped at its estimate after [0-2] of 2 line settings\\.$"))
                .match(notas.first())
                .hasMatch())
            << notas.first().toStdString();
    }
    EXPECT_EQ(notas.last(), QStringLiteral("No candidate: nothing answered at the line settings tried."));
}

TEST(VornbalDetect, BytesThatNoModelReadsPointToSniff) {
    // Text, and noise with the length and end of a Digitron or AFTS frame, whose
    // weight field converts neither as a number nor as a status letter.
    for (const char* ruido : {"68 65 6c 6c 6f", "58 41 42 43 44 45 46 47 0d"}) {
        TSimuladorCli sim({"--model", "balToledo", "--reply-hex", ruido});
        const TResultadoCli r =
            Vornbal({"detect", "--port", sim.Porta(), "--settings", "9600", "--timeout", "200"});
        EXPECT_EQ(r.saida, 4) << ruido << r.err.toStdString() << r.out.toStdString();
        EXPECT_EQ(r.Linhas().last(),
                  QStringLiteral(
                      "No candidate: bytes came at BAUD=9600 DATA=8 PARITY=N STOP=1 that none of the models "
                      "reads; look at them with vornbal sniff --port %1 --params \"BAUD=9600 DATA=8 PARITY=N "
                      "STOP=1\" --send 05.")
                      .arg(sim.Porta()));
    }
}

TEST(VornbalDetect, APortThatCannotBeOpenedExitsWith3) {
    const TResultadoCli r = Vornbal({"detect", "--port", "/dev/vornbal-no-such-port", "--settings", "9600"});
    EXPECT_EQ(r.saida, 3);
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
}

TEST(VornbalDetect, UsageErrors) {
    const QStringList casos[] = {
        {"--settings", "9600"},
        {"--port", "/dev/null", "--settings", "9600 9X1"},
        {"--port", "/dev/null", "--settings", "9600,"},
        {"--port", "/dev/null", "--settings", "10"},
        {"--port", "/dev/null", "--models", "balNada"},
        {"--port", "/dev/null", "--timeout", "0"},
        {"--port", "/tmp/vornbal-detect-file.txt"},
        {"--port", "/dev/null", "extra"},
        {"--port", "TCP:127.0.0.1:1", "--settings", "9600"},
    };
    for (const QStringList& argumentos : casos) {
        const TResultadoCli r = Vornbal(QStringList{"detect"} + argumentos);
        EXPECT_EQ(r.saida, 2) << argumentos.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
}

} // namespace
