// vornbal.exe simulate on a COM port under Wine, read by vornbal.exe on the other end
// of a null modem (two pseudo-terminals socat joins, linked as COM ports of the
// prefix), and the tool's long-running commands stopped as another program stops
// them and by a Ctrl+C.  Replies are written
// from the models' frame rules: Toledo layout B is STX, the weight text, ETX;
// Filizola STX, six digits in grams, ETX.
#include "ApoioCli.h"
#include "Arquivo.h"
#include "BalancaPty.h"
#include "ModemNulo.h"
#include "ParLinux.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace {

// STX " 12.500" ETX
const QString Toledo12500 = QStringLiteral("022031322e35303003");

struct TCasoCom {
    const char* modelo;
    QStringList simulador; // after --model, before --port
    QStringList leitor;    // the command and its options, before --model and --port
    double peso;
    const char* respostaHex; // the frame the reader got, when the rules fix it
};

TEST(SimulateOnACOMPort, AReaderAcrossANullModemGetsEachModelsReadings) {
    const TCasoCom casos[] = {
        // Request and reply.
        {"balToledo", {"--reply-hex", Toledo12500}, {"read"}, 12.5, "022031322e35303003"},
        {"balFilizola", {"--weight", "12.5"}, {"read"}, 12.5, "0230313235303003"},
        {"balMagna", {"--weight", "1.25"}, {"read"}, 1.25, nullptr},
        // Late, and in pieces 20 ms apart: the reader still gets the whole frame.
        {"balToledo",
         {"--reply-hex", Toledo12500, "--delay", "100", "--chunk", "3"},
         {"read"},
         12.5,
         "022031322e35303003"},
        // Streaming: Libratek never asks and the scale sends by itself; Toledo told to.
        {"balLibratek", {"--weight", "1.25"}, {"monitor", "--count", "2"}, 1.25, nullptr},
        {"balToledo",
         {"--reply-hex", Toledo12500, "--stream", "100"},
         {"monitor", "--count", "2"},
         12.5,
         "022031322e35303003"},
    };
    for (const TCasoCom& c : casos) {
        SCOPED_TRACE(c.modelo + (QLatin1Char(' ') + c.leitor.first()).toStdString());
        TModemNulo modem;
        TSimuladorCli sim(QStringList{"--model", c.modelo} + c.simulador +
                          QStringList{"--port", modem.PontaA()});
        ASSERT_EQ(sim.Porta(), modem.PontaA()) << sim.Erros().toStdString();
        const TResultadoCli r =
            Vornbal(c.leitor + QStringList{"--model", c.modelo, "--port", modem.PontaB(), "--json"});
        ASSERT_EQ(r.saida, 0) << r.err.toStdString();
        const QStringList linhas = r.Linhas();
        ASSERT_EQ(linhas.size(), c.leitor.first() == QLatin1String("read") ? 1 : 2) << r.out.toStdString();
        for (const QString& linha : linhas) {
            const QJsonObject o = QJsonDocument::fromJson(linha.toUtf8()).object();
            EXPECT_EQ(o.value("status").toString(), QStringLiteral("stable")) << linha.toStdString();
            EXPECT_EQ(o.value("weight").toDouble(), c.peso) << linha.toStdString();
            if (c.respostaHex) {
                EXPECT_EQ(o.value("reply_hex").toString(), QLatin1String(c.respostaHex));
            }
        }
        EXPECT_EQ(sim.Parar(), 0) << sim.Erros().toStdString();
    }
}

TEST(SimulateOnACOMPort, ThePortsOwnLineSettingsComeFromParams) {
    TModemNulo modem;
    TSimuladorCli sim({"--model", "balToledo", "--reply-hex", Toledo12500, "--params", "BAUD=4800", "--port",
                       modem.PontaA()});
    ASSERT_EQ(sim.Porta(), modem.PontaA()) << sim.Erros().toStdString();
    // A null modem of pseudo-terminals carries bytes at any speed: the reader at the
    // same speed reads, as a cable would have it.
    const TResultadoCli r =
        Vornbal({"read", "--model", "balToledo", "--port", modem.PontaB(), "--params", "BAUD=4800"});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("12.500\tLeitura OK !\t"))) << r.out.toStdString();
    EXPECT_EQ(sim.Parar(), 0);
}

TEST(SimulateOnACOMPort, UnusablePortsAndOptionsAreRefused) {
    const struct {
        QStringList argumentos;
        int saida;
        const char* texto;
    } casos[] = {
        // No link of the prefix is COM254.
        {{"--port", "COM254"}, 3, "COM254"},
        {{"--port", "LPT1"}, 2, "--port takes COMn or TCP:HOST:PORT"},
        {{"--port", "COM254", "--link", "x"}, 2, "--link needs a pty port"},
        {{"--port", "TCP:127.0.0.1:0", "--params", "BAUD=4800"}, 2, "--params needs a serial port"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const TResultadoCli r =
            Vornbal(QStringList{"simulate", "--model", "balToledo", "--weight", "1"} + c.argumentos);
        EXPECT_EQ(r.saida, c.saida) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.texto))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
}

// How a test stops a program that runs until it is told to: as another program asks
// (QProcess::terminate posts WM_CLOSE to its main thread), or by a Ctrl+C.
enum class TParada { PedidoDeFora, CtrlC };

// A program of the tool that runs until it is stopped.
class TProgramaLongo {
public:
    explicit TProgramaLongo(const QStringList& argumentos) : fArgumentos(argumentos) {
        fProcesso.start(QStringLiteral(VORNBAL_EXE), argumentos);
    }
    ~TProgramaLongo() {
        if (fProcesso.state() == QProcess::NotRunning) return;
        fProcesso.kill();
        fProcesso.waitForFinished();
    }
    // It started and printed its first line.
    bool Comecou() {
        return fProcesso.waitForStarted() && RodarEventos(20000, [&] { return fProcesso.canReadLine(); });
    }
    // Its exit code once stopped, -1 when it did not end by itself.
    int Parar(TParada como) {
        if (como == TParada::PedidoDeFora)
            fProcesso.terminate();
        else
            InterromperComoCtrlC(QFileInfo(QStringLiteral(VORNBAL_EXE)).fileName(), fArgumentos);
        return Saida(10000);
    }
    // Its exit code once it ended by itself within `ms`, else -1.
    int Saida(int ms) {
        if (fProcesso.state() != QProcess::NotRunning && !fProcesso.waitForFinished(ms)) return -1;
        return fProcesso.exitStatus() == QProcess::NormalExit ? fProcesso.exitCode() : -1;
    }
    // Its standard output and error, with Windows' CR LF folded.
    QString Linhas() { return Texto(fProcesso.readAllStandardOutput()); }
    QString Erros() { return Texto(fProcesso.readAllStandardError()); }

private:
    static QString Texto(const QByteArray& bytes) {
        return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    QStringList fArgumentos;
    QProcess fProcesso;
};

// Each command that runs until it is told to stop ends as on SIGINT on Linux: exit 0,
// its last line whole.  The simulator streams across the null modem to the monitor
// and the sniffer, and is stopped last.
TEST(StoppingOnWindows, MonitorSniffAndSimulateEndCleanlyWhenAskedAndOnCtrlC) {
    // A chunk that sniff prints: the milliseconds, the count, the bytes spelled out and
    // as many bytes in hex as it counted (a frame may come in more than one chunk).
    const auto pedacoDoSniff = [](const QString& linha) {
        const QStringList campos = linha.split(QLatin1Char('\t'));
        return campos.size() == 4 && campos[3].split(QLatin1Char(' ')).size() == campos[1].toInt() &&
               QStringLiteral("02 20 31 32 2e 35 30 30 03").contains(campos[3]);
    };
    const auto leituraDoMonitor = [](const QString& linha) {
        return linha.startsWith(QStringLiteral("12.500\tLeitura OK !\t"));
    };
    // The monitor's communication log has each reading it printed, written by then.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString log = pasta.filePath(QStringLiteral("monitor.log"));
    const struct {
        QStringList argumentos;
        std::function<bool(const QString&)> linhaValida;
        QString log;
    } casos[] = {
        {{"monitor", "--model", "balToledo", "--log", log}, leituraDoMonitor, log},
        {{"sniff"}, pedacoDoSniff, QString()},
    };
    for (const TParada como : {TParada::PedidoDeFora, TParada::CtrlC}) {
        SCOPED_TRACE(como == TParada::CtrlC ? "Ctrl+C" : "asked by another program");
        TModemNulo modem;
        TProgramaLongo sim({"simulate", "--model", "balToledo", "--reply-hex", Toledo12500, "--stream", "100",
                            "--port", modem.PontaA()});
        ASSERT_TRUE(sim.Comecou()) << sim.Erros().toStdString();
        for (const auto& c : casos) {
            SCOPED_TRACE(c.argumentos.first().toStdString());
            TProgramaLongo p(c.argumentos + QStringList{"--port", modem.PontaB()});
            ASSERT_TRUE(p.Comecou()) << "nothing came: " << p.Erros().toStdString();
            EXPECT_EQ(p.Parar(como), 0) << p.Erros().toStdString();
            const QString saida = p.Linhas();
            EXPECT_TRUE(saida.endsWith(QLatin1Char('\n'))) << saida.toStdString();
            const QStringList linhas = saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& linha : linhas)
                EXPECT_TRUE(c.linhaValida(linha)) << linha.toStdString();
            if (c.log.isEmpty()) continue;
            const QByteArray registro = LerArquivo(c.log);
            EXPECT_EQ(registro.count("UltimoPesoLido: 12.5 "), linhas.size()) << registro.toStdString();
            QFile::remove(c.log);
        }
        EXPECT_EQ(sim.Parar(como), 0);
        EXPECT_EQ(sim.Linhas(), modem.PontaA() + QLatin1Char('\n'));
        EXPECT_EQ(sim.Erros(), QString());
    }
}

// The other end hangs up (the scale peer closes its pseudo-terminal): the line is
// gone, and the simulator ends with 1 and says which port failed.
TEST(SimulateOnACOMPort, APortThatFailsWhileServingEndsItWith1) {
    TBalancaPty outraPonta;
    TProgramaLongo sim({"simulate", "--model", "balToledo", "--weight", "1", "--port", outraPonta.Caminho()});
    ASSERT_TRUE(sim.Comecou()) << sim.Erros().toStdString();
    outraPonta.Desligar();
    EXPECT_EQ(sim.Saida(10000), 1);
    const QString erros = sim.Erros();
    EXPECT_TRUE(erros.startsWith(QStringLiteral("vornbal: port '%1' failed: ").arg(outraPonta.Caminho())))
        << erros.toStdString();
    EXPECT_EQ(erros.count(QLatin1Char('\n')), 1) << erros.toStdString();
}

} // namespace
