// vornbal where a careful user or a failing part meets it: exit codes, refused ports,
// output that cannot be written, signals and ports that fail while in use.  Real
// processes on real pseudo-terminals, loopback sockets and /dev/full.
#include "ApoioCli.h"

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
                                          "  4  nothing found: read whose last reading is -9");
    for (const char* comando : {"models", "ports", "interpret", "read", "monitor", "simulate"}) {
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

} // namespace
