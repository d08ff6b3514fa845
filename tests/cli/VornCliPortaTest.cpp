// Every port the tool or the service cannot use is named with the cause and what to
// do: real missing paths, a real file that is no terminal, a pseudo-terminal the user
// may not open and one the running service holds.
#include "ApoioCli.h"
#include "BalancaPty.h"
#include "ParteReal.h"

#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The one placeholder takes the path, so `Ausente.arg(sumida)` yields the text expected after the
// "path: " prefix. The wording must match the tool's output exactly, because the tests compare all
// of stderr.
const QString Ausente = QStringLiteral(
    "Communication error 2: No such file or directory; %1 does not exist; `vornbal ports` lists the serial "
    "ports present");

// Runs `vornbal read` on `porta` and returns its exit code and stderr; `out` is not filled in.
// `antes` is an optional wrapper command placed before the tool: with {"runuser", "-u", "nobody",
// "--"} the program started is runuser, and its arguments are -u nobody -- followed by the tool's
// path and its own arguments.
TResultadoCli Ler(const QString& porta, const QStringList& antes = {}) {
    QStringList argumentos = antes;
    argumentos << QStringLiteral(VORNBAL_EXE) << "read"
               << "--model"
               << "balToledo"
               << "--port" << porta << "--timeout"
               << "100";
    // QProcess takes the program apart from its arguments. Without a wrapper the first entry is
    // the tool itself, so it is dropped here; with one, `mid(1)` below drops the wrapper's name
    // instead.
    if (antes.isEmpty()) argumentos.removeFirst();
    QProcess p;
    p.start(antes.isEmpty() ? QStringLiteral(VORNBAL_EXE) : antes.first(),
            antes.isEmpty() ? argumentos : argumentos.mid(1));
    TResultadoCli r;
    // The tool's own timeout is 100 ms, so 20 s passes only if it hangs. The second wait reaps the
    // killed process before `p` is destroyed. ADD_FAILURE is used because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "vornbal read --port " << porta.toStdString() << " did not finish";
        return r;
    }
    // After a crash `exitCode()` is not valid; -1 matches none of the codes the tests expect.
    r.saida = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(VornbalPortFailure, NamesThePortTheCauseAndTheRemedy) {
    // Names whose devices this machine lacks: the first free numbers above 90.
    int n = 91;
    // COM numbers start at 1 and ttyS numbers at 0, so COM91 means /dev/ttyS90. One `n` drives all
    // three names, and both devices must be absent: if only /dev/ttyUSB91 exists, the loop moves
    // on to ttyUSB92, COM92 and ttyS91.
    while (QFile::exists(QStringLiteral("/dev/ttyS%1").arg(n - 1)) ||
           QFile::exists(QStringLiteral("/dev/ttyUSB%1").arg(n)))
        ++n;
    const QString sumida = QStringLiteral("/dev/ttyUSB%1").arg(n);
    const QString com = QStringLiteral("COM%1").arg(n);
    const QString ttyS = QStringLiteral("/dev/ttyS%1").arg(n - 1);
    struct Caso {
        QString porta;
        QString erro;
    } casos[] = {
        {sumida, sumida + QStringLiteral(": ") + Ausente.arg(sumida)},
        {com,
         com + QStringLiteral(": Communication error 2: No such file or directory; %1 means %2 here, which "
                              "does not exist; `vornbal ports` lists the serial ports present")
                   .arg(com, ttyS)},
        {QStringLiteral("/dev/null"),
         QStringLiteral(
             "/dev/null: Communication error 25: Inappropriate ioctl for device; /dev/null is not a "
             "serial port")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta.toStdString());
        const TResultadoCli r = Ler(c.porta);
        EXPECT_EQ(r.saida, 3);
        // Comparing the whole text, final newline included, also fails on any additional line of
        // output.
        EXPECT_EQ(r.err, QStringLiteral("vornbal: ") + c.erro + QLatin1Char('\n'));
    }
}

// The remedy names the cause that holds: the node's mode for a user already in dialout,
// the group for a user without it.  The port is root's and the tool runs as nobody.
TEST(VornbalPortFailure, APortTheUserMayNotOpenNamesTheCauseThatHolds) {
    EXIGIR_PARTE_REAL(::geteuid() == 0 && ::getgrnam("dialout") && ::getpwnam("nobody"),
                      QStringLiteral("running as another user needs root, a dialout group and user nobody"));
    const QString usermod = QStringLiteral(
        "sudo usermod -aG dialout nobody (then restart the program, whose groups are set when it starts)");
    const gid_t dialout = ::getgrnam("dialout")->gr_gid;
    const struct {
        const char* nome;
        mode_t modo;
        bool grupoDialout; // the node's group
        bool usuarioEmDialout;
        QString remedio; // %1 the node
    } casos[] = {
        {"in dialout, a node only root may open", 0600, false, true,
         "%1 is crw------- root %2, so user nobody may not read and write it: give it group dialout and mode "
         "0660 (udev's own rules do so for serial adapters: sudo udevadm trigger %1; for this node: sudo "
         "chgrp dialout %1 && sudo chmod 0660 %1)"},
        {"without dialout, a node of group dialout", 0660, true, false,
         "user nobody needs group dialout to open it (%1 is crw-rw---- root %2): " + usermod},
    };
    for (const auto& c : casos) {
        TBalancaPty balanca;
        const QByteArray no = QFile::encodeName(balanca.Caminho());
        ASSERT_EQ(::chmod(no.constData(), c.modo), 0);
        if (c.grupoDialout) {
            ASSERT_EQ(::chown(no.constData(), 0, dialout), 0);
        }
        struct stat st {};
        ASSERT_EQ(::stat(no.constData(), &st), 0);
        const QString grupo = QString::fromLocal8Bit(::getgrgid(st.st_gid)->gr_name);
        QStringList como{QStringLiteral("runuser"), "-u", "nobody"};
        if (c.usuarioEmDialout)
            como << "-G"
                 << "dialout";
        const TResultadoCli r = Ler(balanca.Caminho(), como << "--");
        EXPECT_EQ(r.saida, 3) << c.nome;
        EXPECT_EQ(r.err, QStringLiteral("vornbal: %1: Communication error 13: Permission denied; ")
                                 .arg(balanca.Caminho()) +
                             c.remedio.arg(balanca.Caminho(), grupo) + QLatin1Char('\n'))
            << c.nome;
    }
}

TEST(VornbalPortFailure, APortTheServiceHoldsNamesTheService) {
    TBalancaPty balanca;
    // The literal is split after \x02 because a hex escape takes every hex digit that follows;
    // joined, the "01" of the weight would become part of the escape.
    balanca.Responder('\x05', {QByteArray("\x02"
                                          "01.250\x03")});
    // Declared after `balanca`, so it is destroyed first and the pseudo-terminal outlives the
    // service using it.
    TServicoCli servico({"--model", "balToledo", "--port", balanca.Caminho()});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    // The second open must wait until the service reports the scale online; started earlier, `Ler`
    // could reach the port before the service holds it.
    ASSERT_TRUE(RodarEventos(10000, [&] {
        return servico.Erros().contains(QStringLiteral("scale1 online"));
    })) << servico.Erros().toStdString();
    const TResultadoCli r = Ler(balanca.Caminho());
    EXPECT_EQ(r.saida, 3);
    // The pid must be that of the service started above, so naming some other holder fails.
    EXPECT_EQ(r.err,
              QStringLiteral("vornbal: %1: Communication error 16: Device or resource busy; held by vornbal "
                             "(pid %2)\n")
                  .arg(balanca.Caminho())
                  .arg(servico.Pid()));
}

// One path in a temporary directory passes through three states while the same service keeps
// running: missing, linked to /dev/null, then linked to a pseudo-terminal. Each state waits for a
// different text, so a message from one cannot satisfy the wait of the next.
TEST(VornbalPortFailure, TheServiceSaysTheLatestReasonAtEveryFailedReopen) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString porta = pasta.filePath(QStringLiteral("ttyV0"));
    TServicoCli servico({"--model", "balToledo", "--port", porta});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    const QString esperando = QStringLiteral("scale1 offline: waiting for %1 to appear").arg(porta);
    EXPECT_TRUE(RodarEventos(10000, [&] { return servico.Erros().contains(esperando); }))
        << servico.Erros().toStdString();
    // The name now leads to a device that is no terminal, then to the scale.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), porta));
    const QString naoSerial =
        QStringLiteral("scale1 offline: %1: Communication error 25: Inappropriate ioctl for "
                       "device; %1 is not a serial port")
            .arg(porta);
    EXPECT_TRUE(RodarEventos(15000, [&] { return servico.Erros().contains(naoSerial); }))
        << servico.Erros().toStdString();
    TBalancaPty balanca;
    // `QFile::link` does not replace an existing name, so the old link goes first; removing it
    // leaves /dev/null itself untouched.
    ASSERT_TRUE(QFile::remove(porta));
    ASSERT_TRUE(QFile::link(balanca.Caminho(), porta));
    EXPECT_TRUE(RodarEventos(15000, [&] {
        return servico.Erros().contains(QStringLiteral("scale1 online"));
    })) << servico.Erros().toStdString();
}

TEST(VornbalSilentOutcomes, SayWhatHappened) {
    TSimuladorCli muda({"--model", "balFilizola", "--reply-hex", ""});
    const QString porta = muda.Porta();
    struct Caso {
        QStringList argumentos;
        int saida;
        QString erros;
    } casos[] = {
        {{"read", "--model", "balFilizola", "--port", porta, "--timeout", "100"},
         4,
         QStringLiteral("vornbal: no answer from %1 within 100 ms\n").arg(porta)},
        {{"read", "--model", "balFilizola", "--port", porta, "--timeout", "100", "--params",
          "SPEED=9600 PARTY=E"},
         4,
         QStringLiteral("vornbal: warning: unknown line setting 'SPEED' (ignored)\n"
                        "vornbal: warning: unknown line setting 'PARTY' (ignored)\n"
                        "vornbal: no answer from %1 within 100 ms\n")
             .arg(porta)},
        // A model that answers requests, monitored: nothing comes, and the user hears why.
        {{"monitor", "--model", "balFilizola", "--port", porta, "--duration", "4"},
         0,
         QStringLiteral(
             "vornbal: warning: nothing from %1 in 3 s: balFilizola answers requests and sends nothing "
             "unless the scale is set to send by itself; use vornbal read, or serve --mode poll\n")
             .arg(porta)},
        {{"read", "--model", "Filizola", "--port", porta},
         2,
         QStringLiteral(
             "vornbal: unknown model 'Filizola' (did you mean balFilizola?) (see: vornbal read --help)\n")},
        {{"serve"},
         2,
         QStringLiteral("vornbal: give --model and --port, or --config (see: vornbal serve --help; check "
                        "changes with: vornbal serve --check)\n")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const TResultadoCli r = Vornbal(c.argumentos);
        EXPECT_EQ(r.saida, c.saida);
        EXPECT_EQ(r.err, c.erros);
    }
}
