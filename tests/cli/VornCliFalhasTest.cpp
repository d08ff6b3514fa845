// vornbal where a careful user or a failing part meets it: exit codes, refused ports,
// output that cannot be written, signals and ports that fail while in use.  Real
// processes on real pseudo-terminals, loopback sockets and /dev/full.
#include "ApoioCli.h"
#include "Arquivo.h"
#include "BalancaPty.h"
#include "ClienteTcp.h"
#include "ServidorTcp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

const QString Ponto = QStringLiteral(".");

// The exit code and the standard error of `vornbal argumentos > arquivo`.
std::pair<int, QString> VornbalComSaidaEm(const QString& arquivo, const QStringList& argumentos) {
    QProcess p;
    p.setStandardOutputFile(arquivo);
    p.start(QStringLiteral(VORNBAL_EXE), argumentos);
    p.closeWriteChannel();
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "vornbal " << argumentos.join(' ').toStdString() << " did not finish";
        return {-1, QString()};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

void Gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

// weight <TAB> message <TAB> reply
QStringList Campos(const QString& linha) {
    return linha.split(QLatin1Char('\t'));
}

TEST(VornbalRead, OnlyALastReadingOfMinus9IsNothingFound) {
    // The generic scale's field "0000000" is 0; the status letters I, N and S give -1,
    // -2 and -10; a blank field has no weight at all (-9).
    struct Caso {
        QStringList respostas;
        int vezes;
        QStringList pesos;
        int saida;
    } casos[] = {
        {{"02 30303030303030 03"}, 1, {"0.000"}, 0},
        {{"02 49494949494949 03"}, 1, {"-1.000"}, 0},
        {{"02 4e4e4e4e4e4e4e 03"}, 1, {"-2.000"}, 0},
        {{"02 53535353535353 03"}, 1, {"-10.000"}, 0},
        {{"02 20202020202020 03"}, 1, {"-9.000"}, 4},
        {{"02 20202020202020 03", "02 3030312e323530 03"}, 2, {"-9.000", "1.250"}, 0},
        {{"02 3030312e323530 03", "02 20202020202020 03"}, 2, {"1.250", "-9.000"}, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respostas.join(QStringLiteral(" | ")).toStdString());
        TSimuladorCli sim(QStringList{"--model", "balGenerica", "--reply-hex"} + c.respostas);
        const TResultadoCli r =
            Vornbal({"read", "--model", "balGenerica", "--port", sim.Porta(), "--pos-ini", "2", "--pos-fim",
                     "7", "--decimal-separator", Ponto, "--repeat", QString::number(c.vezes)});
        EXPECT_EQ(r.saida, c.saida) << r.err.toStdString();
        QStringList pesos;
        for (const QString& l : r.Linhas())
            pesos << Campos(l).first();
        EXPECT_EQ(pesos, c.pesos);
    }
}

TEST(VornbalHelp, EveryCommandShowsTheOneTableOfExitCodes) {
    const QString tabela = QStringLiteral("Exit codes:\n"
                                          "  0  done\n"
                                          "  1  error while running: a port that failed, a write error\n"
                                          "  2  usage error, also a configuration the tool refuses\n"
                                          "  3  the port could not be opened (simulate: created)\n"
                                          "  4  nothing found: read whose last reading is an error "
                                          "record (-9: no answer, a read\n"
                                          "     error; or a reply the model does not read), detect "
                                          "without a candidate; the codes\n"
                                          "     0, -1, -2 and -10 of a recognised reply are readings "
                                          "taken\n");
    for (const char* comando :
         {"models", "ports", "interpret", "read", "monitor", "simulate", "sniff", "detect", "serve"}) {
        const TResultadoCli r = Vornbal({comando, "--help"});
        EXPECT_EQ(r.saida, 0) << comando;
        EXPECT_TRUE(r.out.contains(tabela)) << comando << "\n" << r.out.toStdString();
    }
    const TResultadoCli geral = Vornbal({"--help"});
    EXPECT_EQ(geral.saida, 0);
    EXPECT_TRUE(geral.out.contains(tabela)) << geral.out.toStdString();
}

TEST(VornbalOutput, AFullOutputIsAnErrorForEveryCommandThatPrints) {
    TSimuladorCli pedido({"--model", "balToledo", "--weight", "1.25"});
    TSimuladorCli fluxo({"--model", "balToledo", "--weight", "1.25", "--stream", "50"});
    const QStringList casos[] = {
        {"--help"},
        {"models"},
        {"models", "--help"},
        {"interpret", "--model", "balFilizola", "02 30 31 32 35 30 30 03"},
        {"read", "--model", "balToledo", "--port", pedido.Porta()},
        {"monitor", "--model", "balToledo", "--port", fluxo.Porta(), "--count", "1"},
        {"monitor", "--model", "balToledo", "--port", fluxo.Porta(), "--duration", "5"},
        {"simulate", "--model", "balToledo", "--weight", "1"},
    };
    for (const QStringList& argumentos : casos) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const auto [saida, erros] = VornbalComSaidaEm(QStringLiteral("/dev/full"), argumentos);
        EXPECT_EQ(saida, 1);
        EXPECT_EQ(erros,
                  QStringLiteral("vornbal: cannot write to standard output: No space left on device\n"));
    }
    // The same commands with somewhere to write succeed.
    const auto [saida, erros] = VornbalComSaidaEm(QStringLiteral("/dev/null"), {"models"});
    EXPECT_EQ(saida, 0) << erros.toStdString();
}

TEST(VornbalPort, HookAndEmptyNamesAreRefusedWithAHintForDeviceNames) {
    struct Caso {
        const char* porta;
        const char* mensagem;
    } casos[] = {
        {"USB0",
         "port 'USB0' names an application hook, which vornbal cannot read (did you mean /dev/ttyUSB0?)"},
        {"usb", "port 'usb' names an application hook, which vornbal cannot read"},
        {"DLL", "port 'DLL' names an application hook, which vornbal cannot read"},
        {"SB", "port 'SB' names an application hook, which vornbal cannot read"},
        {"B|D", "port 'B|D' names an application hook, which vornbal cannot read"},
        {"", "--port is empty"},
    };
    for (const char* comando : {"read", "monitor"})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(comando) + " --port '" + c.porta + "'");
            const TResultadoCli r = Vornbal({comando, "--model", "balToledo", "--port", c.porta});
            EXPECT_EQ(r.saida, 2);
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_EQ(r.err.toStdString(),
                      std::string("vornbal: ") + c.mensagem + " (see: vornbal " + comando + " --help)\n");
        }
}

TEST(VornbalPort, ADeviceNameWithoutItsFolderGetsTheFolderSuggested) {
    // Such names are printer names by the port rules; none is installed here.
    const QStringList casos[] = {
        {"ttyUSB0", "/dev/ttyUSB0"}, {"ttyS0", "/dev/ttyS0"}, {"ttyacm3", "/dev/ttyACM3"}, {"lp0", ""}};
    for (const QStringList& c : casos) {
        SCOPED_TRACE(c[0].toStdString());
        const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", c[0]});
        EXPECT_EQ(r.saida, 3);
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
        if (c[1].isEmpty())
            EXPECT_FALSE(r.err.contains(QStringLiteral("did you mean"))) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.endsWith(QStringLiteral(" (did you mean %1?)\n").arg(c[1])))
                << r.err.toStdString();
    }
}

TEST(VornbalPort, AnExistingNonEmptyFileIsOnlyReplacedWhenTheUserSaysSo) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("dados")));
    const QByteArray notas("the user's notes\n");
    // Port name, the file it writes (relative to the folder the tool runs in).
    const QStringList casos[] = {
        {"notes.txt", "notes.txt"},
        {"FILE:notes.bin", "notes.bin"},
        {"dados/pesos.csv", "dados/pesos.csv"},
        {"LPT0", "LPT0"},
    };
    for (const char* comando : {"read", "monitor"})
        for (const QStringList& c : casos) {
            SCOPED_TRACE(std::string(comando) + " --port " + c[0].toStdString());
            const QString arquivo = pasta.filePath(c[1]);
            Gravar(arquivo, notas);
            // Each command ends at once: read after its time-out, monitor after 0 s.
            const QStringList base = QStringList{comando, "--model", "balToledo", "--port", c[0]} +
                                     (QByteArray(comando) == "read" ? QStringList{"--timeout", "100"}
                                                                    : QStringList{"--duration", "0"});
            const TResultadoCli recusado = Vornbal(base, QByteArray(), 20000, pasta.path());
            EXPECT_EQ(recusado.saida, 2);
            EXPECT_EQ(recusado.err.toStdString(),
                      QStringLiteral("vornbal: port '%1' would replace the existing file '%2'; give "
                                     "--overwrite-file to let it (see: vornbal %3 --help)\n")
                          .arg(c[0], c[1], QString::fromLatin1(comando))
                          .toStdString());
            EXPECT_EQ(LerArquivo(arquivo), notas);

            const TResultadoCli aceito =
                Vornbal(base + QStringList{"--overwrite-file"}, QByteArray(), 20000, pasta.path());
            // Nothing answers on a file port: a read's record is one of no reply.
            EXPECT_EQ(aceito.saida, QByteArray(comando) == "read" ? 4 : 0) << aceito.err.toStdString();
            // The port starts empty; a read then sends its request, a monitor of 0 s nothing.
            EXPECT_EQ(LerArquivo(arquivo), QByteArray(comando) == "read" ? QByteArray("\x05") : QByteArray());
        }
    // An empty file and a missing one are the port's own to create.
    for (const char* nome : {"vazio.txt", "novo.txt"}) {
        if (QByteArray(nome) == "vazio.txt") Gravar(pasta.filePath(nome), QByteArray());
        const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", nome, "--timeout", "100"},
                                        QByteArray(), 20000, pasta.path());
        EXPECT_EQ(r.saida, 4) << nome << r.err.toStdString();                    // no reply
        EXPECT_EQ(LerArquivo(pasta.filePath(nome)), QByteArray("\x05")) << nome; // the request
    }
}

TEST(VornbalMonitor, LongDurationsNeitherOverflowNorWrap) {
    // 2147484 s is past INT_MAX ms; 4294968 s wraps to 0.7 s in 32 bits; the last is
    // the largest accepted.
    // A scale for each: a pseudo-terminal serves one reader at a time.
    std::vector<std::unique_ptr<TSimuladorCli>> balancas;
    std::vector<std::unique_ptr<QProcess>> monitores;
    for (const char* segundos : {"2147484", "4294968", "31536000"}) {
        const auto& sim = balancas.emplace_back(std::make_unique<TSimuladorCli>(
            QStringList{"--model", "balToledo", "--weight", "1.25", "--stream", "100"}));
        auto& m = monitores.emplace_back(std::make_unique<QProcess>());
        m->start(QStringLiteral(VORNBAL_EXE),
                 {"monitor", "--model", "balToledo", "--port", sim->Porta(), "--duration", segundos});
        ASSERT_TRUE(m->waitForStarted());
    }
    // Each is reading, and then runs longer than the 0.7 s a wrapped duration lasts.
    for (auto& m : monitores)
        while (!m->canReadLine() && m->waitForReadyRead(20000)) {
        }
    QThread::msleep(1000);
    for (auto& m : monitores) {
        SCOPED_TRACE(m->arguments().last().toStdString());
        EXPECT_EQ(m->state(), QProcess::Running) << m->readAllStandardError().toStdString();
        m->terminate();
        ASSERT_TRUE(m->waitForFinished(5000));
        EXPECT_EQ(m->exitCode(), 0);
        EXPECT_TRUE(m->readAllStandardOutput().startsWith("1.250\t"));
    }
    for (const char* segundos : {"31536001", "99999999999999999999", "-1", "1.5"}) {
        const TResultadoCli r =
            Vornbal({"monitor", "--model", "balToledo", "--port", "/dev/null", "--duration", segundos});
        EXPECT_EQ(r.saida, 2) << segundos;
        EXPECT_TRUE(r.err.contains(QStringLiteral("--duration takes a whole number of seconds from 0 to "
                                                  "31536000 (365 days)")))
            << r.err.toStdString();
    }
}

TEST(VornbalMonitor, APortThatFailsEndsItWithExit1NamingThePort) {
    const QByteArray quadro("\x02 001250 000000000000\r"); // Toledo layout A, 1.25 kg
    enum TFim { Desligar, Fechar, Reiniciar };
    for (const TFim fim : {Desligar, Fechar, Reiniciar}) {
        SCOPED_TRACE(fim == Desligar ? "pseudo-terminal hung up"
                     : fim == Fechar ? "TCP closed"
                                     : "TCP reset");
        std::unique_ptr<TBalancaPty> pty;
        std::unique_ptr<TServidorTcp> tcp;
        QString porta;
        if (fim == Desligar) {
            pty = std::make_unique<TBalancaPty>();
            porta = pty->Caminho();
        } else {
            tcp = std::make_unique<TServidorTcp>(QList<TServidorTcp::TPasso>{
                TServidorTcp::Pausa(300), TServidorTcp::Envia(quadro), TServidorTcp::Pausa(600),
                fim == Fechar ? TServidorTcp::Fecha() : TServidorTcp::Reinicia()});
            porta = QStringLiteral("TCP:127.0.0.1:%1").arg(tcp->Porta());
        }
        QProcess monitor;
        monitor.start(QStringLiteral(VORNBAL_EXE), {"monitor", "--model", "balToledo", "--port", porta,
                                                    "--interval", "50", "--duration", "60"});
        ASSERT_TRUE(monitor.waitForStarted());
        QElapsedTimer relogio;
        relogio.start();
        while (!monitor.canReadLine() && monitor.state() == QProcess::Running && relogio.elapsed() < 20000) {
            // Opening a serial port drops what waited there, and nothing outside tells
            // when the monitor is past that: the pseudo-terminal's scale streams, as many
            // do, until a frame is read.
            if (pty) pty->Enviar(quadro);
            monitor.waitForReadyRead(100);
        }
        EXPECT_TRUE(monitor.readLine().startsWith("1.250\t"));
        if (pty) pty->Desligar();
        ASSERT_TRUE(monitor.waitForFinished(10000));
        EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(monitor.exitCode(), 1);
        // Nothing more after the readings (the stream's frames still on the way): no -9
        // per tick.
        const QList<QByteArray> resto = monitor.readAllStandardOutput().split('\n');
        for (const QByteArray& linha : resto)
            EXPECT_TRUE(linha.isEmpty() || (pty && linha.startsWith("1.250\t"))) << linha.toStdString();
        const QString erros = QString::fromUtf8(monitor.readAllStandardError());
        EXPECT_TRUE(erros.startsWith(QStringLiteral("vornbal: port '%1' failed").arg(porta)))
            << erros.toStdString();
        EXPECT_EQ(erros.count(QLatin1Char('\n')), 1) << erros.toStdString();
    }
}

TEST(VornbalSimulate, AsManyUnstableReadingsAsAnIntHolds) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25", "--unstable", "2147483647"});
    ASSERT_TRUE(sim.Porta().startsWith(QStringLiteral("/dev/"))) << sim.Erros().toStdString();
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", sim.Porta(), "--repeat", "2"});
    EXPECT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_EQ(r.Linhas().size(), 2);
    for (const QString& l : r.Linhas())
        EXPECT_TRUE(l.startsWith(QStringLiteral("-1.000\t"))) << l.toStdString();
    EXPECT_EQ(sim.Parar(), 0);
}

// Processor time a process has used, in clock ticks.
long long TempoDeProcessador(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The fields after the command's closing parenthesis; utime and stime are the 12th
    // and 13th of them.
    const QByteArray linha = f.readAll();
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    return campos.size() > 12 ? campos[11].toLongLong() + campos[12].toLongLong() : -1;
}

TEST(VornbalSimulate, OutOfDescriptorsItPausesAcceptingAndServesOnceOneIsFree) {
    QProcess sim;
    sim.setChildProcessModifier([] {
        const struct rlimit limite { 32, 32 };
        ::setrlimit(RLIMIT_NOFILE, &limite);
    });
    sim.start(QStringLiteral(VORNBAL_EXE),
              {"simulate", "--model", "balToledo", "--reply-hex", "41", "--port", "TCP:127.0.0.1:0"});
    ASSERT_TRUE(sim.waitForReadyRead(10000));
    const int porta = QString::fromUtf8(sim.readLine()).trimmed().section(QLatin1Char(':'), 2).toInt();
    ASSERT_GT(porta, 0);

    // Clients until one is left in the queue: the simulator has no descriptor for it.
    std::vector<std::unique_ptr<TClienteTcp>> atendidos;
    std::unique_ptr<TClienteTcp> naFila;
    while (!naFila && atendidos.size() < 40) {
        auto c = std::make_unique<TClienteTcp>(porta);
        ASSERT_TRUE(c->Conectado());
        ASSERT_TRUE(c->Enviar("\x05"));
        if (c->LerAte("A", 1000) == "A")
            atendidos.push_back(std::move(c));
        else
            naFila = std::move(c);
    }
    ASSERT_TRUE(naFila) << "every client was served";
    ASSERT_FALSE(atendidos.empty());

    // Meanwhile it sleeps instead of asking for the queued connection again and again:
    // a loop that asks gets a good share of a processor even on a busy machine.
    const long long antes = TempoDeProcessador(sim.processId());
    QThread::msleep(2000);
    const long long gasto = TempoDeProcessador(sim.processId()) - antes;
    EXPECT_LE(gasto, sysconf(_SC_CLK_TCK) / 20) << "processor ticks in two seconds";

    // A descriptor freed: the queued client is taken and answered.
    atendidos.pop_back();
    EXPECT_EQ(naFila->LerAte("A", 5000), QByteArray("A"));
    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(5000));
}

// The terminal's exclusive flag as any descriptor of it reads it.
int Exclusivo(int fd) {
    int exclusivo = -1;
    return ::ioctl(fd, TIOCGEXCL, &exclusivo) == 0 ? exclusivo : -1;
}

TEST(VornbalRead, ASignalMidReadReleasesThePortAndStillEndsTheProgram) {
    for (const int sinal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sinal));
        // A scale that never answers: the read sits in its 20 s wait.
        TBalancaPty balanca;
        QProcess leitura;
        leitura.start(QStringLiteral(VORNBAL_EXE),
                      {"read", "--model", "balToledo", "--port", balanca.Caminho(), "--timeout", "20000"});
        ASSERT_TRUE(leitura.waitForStarted());
        ASSERT_TRUE(balanca.EsperarRecebido(1, 10000)); // the request: the port is open
        EXPECT_EQ(Exclusivo(balanca.DescritorEscravo()), 1);
        ::kill(pid_t(leitura.processId()), sinal);
        ASSERT_TRUE(leitura.waitForFinished(10000));
        // Ended by the signal, as before: a shell loop stops on Ctrl-C.
        EXPECT_EQ(leitura.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(leitura.exitCode(), sinal);
        EXPECT_EQ(Exclusivo(balanca.DescritorEscravo()), 0);

        // The next reader gets the port.
        balanca.Responder(0x05, {"\x02 001250 000000000000\r"}); // Toledo layout A, 1.25 kg
        const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", balanca.Caminho()});
        EXPECT_EQ(r.saida, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("1.250\t"))) << r.out.toStdString();
    }
}

} // namespace
