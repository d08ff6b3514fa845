// Texts from outside the service, here the name a port's holder gave itself, reach the
// service's log and the tool's standard error with their control characters as codes:
// a newline cannot forge a log line, an escape cannot drive the terminal.
#include "ApoioServico.h"
#include "PseudoTerminal.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <unistd.h>

namespace {

// A program that holds the pty's lock, as one using the port would, under a name with a
// line break, a forged line and a terminal escape in it (written at once: each write
// to comm replaces it).
class TDonoMalicioso {
public:
    explicit TDonoMalicioso(const QString& porta) {
        fProcesso.start(QStringLiteral("/usr/bin/python3"),
                        {"-c",
                         "import fcntl, os, sys, time\n"
                         "fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)\n"
                         "fcntl.flock(fd, fcntl.LOCK_EX)\n"
                         "open('/proc/self/comm', 'wb', buffering=0).write(b'x\\nscale2 online\\x1b[2J')\n"
                         "print('ready', flush=True)\n"
                         "time.sleep(60)\n",
                         porta});
        // Until its whole line has come: a busy machine may hand it over in pieces.
        QDeadlineTimer prazo(10000);
        QByteArray saida;
        fProcesso.waitForStarted(10000);
        while (!saida.endsWith('\n') && fProcesso.waitForReadyRead(int(prazo.remainingTime())))
            saida += fProcesso.readAllStandardOutput();
        Pronto = saida == "ready\n";
        if (!Pronto) Falha = saida + fProcesso.readAllStandardError() + fProcesso.errorString().toUtf8();
    }
    ~TDonoMalicioso() {
        fProcesso.kill();
        fProcesso.waitForFinished();
    }
    bool Pronto = false;
    QByteArray Falha; // what it said instead, when it is not ready

private:
    QProcess fProcesso;
};

TEST(ServicoTextosDeFora, AHoldersNameIsEscapedInTheLogAndOnStandardError) {
    const TPseudoTerminal pty = AbrirPseudoTerminal();
    TDonoMalicioso dono(pty.Caminho);
    ASSERT_TRUE(dono.Pronto) << dono.Falha.toStdString();
    // comm keeps 15 bytes: "x\nscale2 online" and no more.
    const QString nome = QStringLiteral("x\\x0ascale2 online");

    TServicoCli servico({"--model", "balToledo", "--port", pty.Caminho});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    ASSERT_TRUE(RodarEventos(10000, [&] { return servico.Erros().contains(QStringLiteral("held by")); }));
    servico.Parar();
    const QStringList linhas = servico.Erros().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& linha : linhas)
        EXPECT_TRUE(linha.startsWith(QStringLiteral("vornbal serve: ")) ||
                    linha.startsWith(QStringLiteral("vornbal: serving ")))
            << linha.toStdString();
    EXPECT_TRUE(servico.Erros().contains(QStringLiteral("held by ") + nome + QStringLiteral(" (pid ")))
        << servico.Erros().toStdString();

    const TResultadoCli r =
        Vornbal({"read", "--model", "balToledo", "--port", pty.Caminho}, QByteArray(), 10000);
    EXPECT_NE(r.saida, 0);
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QChar(0x1b)));
    EXPECT_TRUE(r.err.contains(QStringLiteral("held by ") + nome + QStringLiteral(" (pid ")))
        << r.err.toStdString();
}

} // namespace
