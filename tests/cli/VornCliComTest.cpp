// vornbal.exe end to end under Wine: the tool reads a scale on a COM port that the
// Linux scale peer plays, and lists the models.  Replies are written from the
// models' frame rules (Toledo: STX, the weight text, ETX; ENQ asks), and the lines
// come back with Windows' CR LF line ends, which ApoioCli.h folds.
#include "ApoioCli.h"
#include "BalancaPty.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
const QByteArray Enq("\x05");
// Toledo, layout B: STX " 12.500" ETX.
const QByteArray Toledo12500 = QByteArray::fromHex("022031322e35303003");
} // namespace

TEST(VornbalOnWindows, ListsTheEighteenModelsByOrdinalNameAndModelName) {
    const TResultadoCli r = Vornbal({"models"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QStringList linhas = r.Linhas();
    ASSERT_EQ(linhas.size(), 18) << r.out.toStdString();
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("0\tbalNenhum\t"))) << linhas[0].toStdString();
    EXPECT_FALSE(r.out.contains(QLatin1Char('\r')));
}

TEST(VornbalOnWindows, ReadsTheWeightOfAScaleOnAComPort) {
    TBalancaPty balanca;
    balanca.Responder(Enq[0], {Toledo12500});
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", balanca.Caminho()});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QStringList linhas = r.Linhas();
    ASSERT_EQ(linhas.size(), 1) << r.out.toStdString();
    EXPECT_EQ(linhas[0].split(QLatin1Char('\t')).mid(0, 2), (QStringList{"12.500", "Leitura OK !"}));
    EXPECT_EQ(balanca.Recebido(), Enq);
}

TEST(VornbalOnWindows, JsonCarriesTheReadingOfTheComPort) {
    TBalancaPty balanca;
    balanca.Responder(Enq[0], {Toledo12500});
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", balanca.Caminho(), "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    QJsonParseError erro;
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &erro).object();
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.out.toStdString();
    EXPECT_EQ(o.value("scale").toString(), balanca.Caminho());
    EXPECT_EQ(o.value("status").toString(), QStringLiteral("stable"));
    EXPECT_EQ(o.value("weight").toDouble(), 12.5);
    EXPECT_EQ(o.value("reply_hex").toString(), QString::fromLatin1(Toledo12500.toHex()));
    EXPECT_EQ(o.value("reply").toString(), QStringLiteral("[STX] 12.500[ETX]"));
}

TEST(VornbalOnWindows, ASilentScaleExitsWith4AndAMissingPortWith3) {
    TBalancaPty balanca;
    balanca.Responder(Enq[0], {});
    const TResultadoCli silencio =
        Vornbal({"read", "--model", "balToledo", "--port", balanca.Caminho(), "--timeout", "300"});
    EXPECT_EQ(silencio.saida, 4) << silencio.err.toStdString();
    EXPECT_EQ(silencio.out, QStringLiteral("-9.000\t\t\n"));
    // No link of the prefix is COM254.
    const TResultadoCli ausente = Vornbal({"read", "--model", "balToledo", "--port", "COM254"});
    EXPECT_EQ(ausente.saida, 3);
    EXPECT_TRUE(ausente.out.isEmpty());
    EXPECT_EQ(ausente.err.count(QLatin1Char('\n')), 1) << ausente.err.toStdString();
}

TEST(VornbalOnWindows, SimulatesAScaleOverTcpThatTheToolReads) {
    TSimuladorCli sim({"--model", "balFilizola", "--weight", "12.5", "--port", "TCP:127.0.0.1:0"});
    ASSERT_TRUE(sim.Porta().startsWith(QStringLiteral("TCP:127.0.0.1:")))
        << sim.Porta().toStdString() << " " << sim.Motivo().toStdString();
    const TResultadoCli r = Vornbal({"read", "--model", "balFilizola", "--port", sim.Porta(), "--json"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o.value("weight").toDouble(), 12.5);
    // STX "012500" ETX, as the Filizola scale frames twelve and a half kilos.
    EXPECT_EQ(o.value("reply_hex").toString(), QStringLiteral("0230313235303003"));
}

TEST(VornbalOnWindows, APseudoTerminalIsRefusedWithTheTcpFormInstead) {
    const TResultadoCli r = Vornbal({"simulate", "--model", "balToledo", "--weight", "1"});
    EXPECT_EQ(r.saida, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("TCP:HOST:PORT"))) << r.err.toStdString();
}

// The scale sends by itself, a frame every 100 ms until the monitor is done.
class TBalancaQueEnvia {
public:
    explicit TBalancaQueEnvia(TBalancaPty& balanca)
        : fFio([this, &balanca] {
              while (!fParar) {
                  balanca.Enviar(Toledo12500);
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          }) {}
    ~TBalancaQueEnvia() {
        fParar = true;
        fFio.join();
    }

private:
    std::atomic<bool> fParar{false};
    std::thread fFio;
};

TEST(VornbalOnWindows, MonitorPrintsWhatTheScaleSendsAndStopsWhenAsked) {
    TBalancaPty balanca;
    TBalancaQueEnvia envios(balanca);
    const TResultadoCli contados =
        Vornbal({"monitor", "--model", "balToledo", "--port", balanca.Caminho(), "--count", "2"});
    ASSERT_EQ(contados.saida, 0) << contados.err.toStdString();
    ASSERT_EQ(contados.Linhas().size(), 2) << contados.out.toStdString();
    for (const QString& linha : contados.Linhas())
        EXPECT_EQ(linha.split(QLatin1Char('\t')).mid(0, 2), (QStringList{"12.500", "Leitura OK !"}));

    // Asked to stop as QProcess asks (WM_CLOSE to the main thread), it ends with 0.
    QProcess monitor;
    monitor.start(QStringLiteral(VORNBAL_EXE),
                  {"monitor", "--model", "balToledo", "--port", balanca.Caminho()});
    ASSERT_TRUE(monitor.waitForStarted());
    ASSERT_TRUE(RodarEventos(10000, [&] { return monitor.canReadLine(); })) << "no reading came";
    monitor.terminate();
    ASSERT_TRUE(monitor.waitForFinished(10000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0);
}
