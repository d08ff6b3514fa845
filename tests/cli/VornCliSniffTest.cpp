// vornbal sniff against a simulated scale on a real pseudo-terminal: the chunks it
// prints and how it spells them.  The spelling is the communication log's: names for
// the control bytes that have one ([STX], [WAK] for 17), the code in brackets for
// every other byte outside 32-126.
#include "ApoioCli.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// STX "1.25" ETX CR LF, a digit with its high bit set (177), then byte 17.
const QString Quadro = QStringLiteral("02 31 2e 32 35 03 0d 0a b1 11");
const QString Soletrado = QStringLiteral("[STX]1.25[ETX][CR][LF][177][WAK]");

// ms <TAB> count <TAB> spelled bytes <TAB> hex
QStringList Campos(const QString& linha) {
    return linha.split(QLatin1Char('\t'));
}

TEST(VornbalSniff, PrintsEveryChunkOfAStreamingScaleSpelledAsTheLogSpellsIt) {
    TSimuladorCli sim({"--model", "balToledo", "--stream", "100", "--reply-hex", Quadro});
    const TResultadoCli r = Vornbal({"sniff", "--port", sim.Porta(), "--duration", "1"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QStringList linhas = r.Linhas();
    ASSERT_GE(linhas.size(), 3) << r.out.toStdString();
    qint64 antes = -1;
    for (const QString& l : linhas) {
        const QStringList c = Campos(l);
        ASSERT_EQ(c.size(), 4) << l.toStdString();
        // One frame per chunk, or a few when a loaded machine let them pile up.
        const int quadros = std::max(c[1].toInt() / 10, 1);
        EXPECT_EQ(c.mid(1), (QStringList{QString::number(10 * quadros), Soletrado.repeated(quadros),
                                         QStringList(quadros, Quadro).join(QLatin1Char(' '))}))
            << l.toStdString();
        const qint64 ms = c[0].toLongLong();
        EXPECT_GT(ms, antes);
        // Within the second it ran, give or take a loaded machine's delays.
        EXPECT_LT(ms, 5000);
        antes = ms;
    }
}

TEST(VornbalSniff, SendsTheRequestOnceAndPrintsTheAnswer) {
    // Magna answers "P" (0x50) and nothing else.
    TSimuladorCli sim({"--model", "balMagna", "--reply-hex", "50 45 53 4f 20 31 2e 32 35 30 6b 67 0d 0a"});
    const TResultadoCli r = Vornbal({"sniff", "--port", sim.Porta(), "--send", "50", "--duration", "1"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QStringList linhas = r.Linhas();
    ASSERT_EQ(linhas.size(), 1) << r.out.toStdString();
    EXPECT_EQ(Campos(linhas[0]).mid(1),
              (QStringList{"14", "PESO 1.250kg[CR][LF]", "50 45 53 4f 20 31 2e 32 35 30 6b 67 0d 0a"}));
}

TEST(VornbalSniff, SendsAgainEveryIntervalAsJson) {
    TSimuladorCli sim({"--model", "balToledo", "--reply-hex", Quadro});
    const TResultadoCli r = Vornbal(
        {"sniff", "--port", sim.Porta(), "--send", "05", "--every", "300", "--duration", "1", "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    // Requests at 0, 300, 600 and 900 ms: the last answer may come after the end.
    const QStringList linhas = r.Linhas();
    ASSERT_GE(linhas.size(), 2) << r.out.toStdString();
    ASSERT_LE(linhas.size(), 4) << r.out.toStdString();
    for (const QString& l : linhas) {
        const QJsonObject o = QJsonDocument::fromJson(l.toUtf8()).object();
        EXPECT_EQ(o.value("bytes").toInt(), 10) << l.toStdString();
        EXPECT_EQ(o.value("text").toString(), Soletrado);
        EXPECT_EQ(o.value("hex").toString(), QStringLiteral("02312e3235030d0ab111"));
        EXPECT_TRUE(o.value("elapsed_ms").isDouble());
    }
}

TEST(VornbalSniff, SigtermEndsItAndReleasesThePort) {
    TSimuladorCli sim({"--model", "balToledo", "--stream", "100", "--reply-hex", Quadro});
    QProcess sniff;
    sniff.start(QStringLiteral(VORNBAL_EXE), {"sniff", "--port", sim.Porta()});
    ASSERT_TRUE(sniff.waitForStarted());
    while (!sniff.canReadLine() && sniff.waitForReadyRead(5000)) {
    }
    EXPECT_TRUE(sniff.canReadLine());
    sniff.terminate();
    ASSERT_TRUE(sniff.waitForFinished(5000));
    EXPECT_EQ(sniff.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sniff.exitCode(), 0);
    // Exclusive access was given back: the next reader opens the line.
    const TResultadoCli outro = Vornbal({"sniff", "--port", sim.Porta(), "--duration", "1"});
    EXPECT_EQ(outro.saida, 0) << outro.err.toStdString();
    EXPECT_FALSE(outro.Linhas().isEmpty());
}

TEST(VornbalSniff, ASimulatorAtAnotherSpeedIsSilent) {
    TSimuladorCli sim(
        {"--model", "balToledo", "--stream", "100", "--reply-hex", Quadro, "--params", "BAUD=4800"});
    const TResultadoCli errada =
        Vornbal({"sniff", "--port", sim.Porta(), "--params", "BAUD=9600", "--duration", "1"});
    ASSERT_EQ(errada.saida, 0) << errada.err.toStdString();
    EXPECT_EQ(errada.out, QString());
    const TResultadoCli certa =
        Vornbal({"sniff", "--port", sim.Porta(), "--params", "BAUD=4800", "--duration", "1"});
    ASSERT_EQ(certa.saida, 0) << certa.err.toStdString();
    EXPECT_FALSE(certa.Linhas().isEmpty());
}

TEST(VornbalSniff, APortThatCannotBeOpenedExitsWith3) {
    const TResultadoCli r = Vornbal({"sniff", "--port", "/dev/vornbal-no-such-port", "--duration", "1"});
    EXPECT_EQ(r.saida, 3);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
}

TEST(VornbalSniff, UsageErrors) {
    const QStringList casos[] = {
        {"--duration", "1"},
        {"--port", "/dev/null", "--every", "100"},
        {"--port", "/dev/null", "--send", "0"},
        {"--port", "/dev/null", "--send", ""},
        {"--port", "/dev/null", "--duration", "0"},
        {"--port", "/dev/null", "--params", "BAUD=10"},
        // A file port only ever receives what is written to it.
        {"--port", "/tmp/vornbal-sniff-file.txt"},
        {"--port", "/dev/null", "extra"},
    };
    for (const QStringList& argumentos : casos) {
        const TResultadoCli r = Vornbal(QStringList{"sniff"} + argumentos);
        EXPECT_EQ(r.saida, 2) << argumentos.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
}

TEST(VornbalSimulate, ParamsNeedAPseudoTerminal) {
    const TResultadoCli r = Vornbal({"simulate", "--model", "balToledo", "--weight", "1", "--port",
                                     "TCP:127.0.0.1:0", "--params", "BAUD=4800"});
    EXPECT_EQ(r.saida, 2) << r.err.toStdString();
    const TResultadoCli ruim =
        Vornbal({"simulate", "--model", "balToledo", "--weight", "1", "--params", "BAUD=10"});
    EXPECT_EQ(ruim.saida, 2) << ruim.err.toStdString();
}

} // namespace
