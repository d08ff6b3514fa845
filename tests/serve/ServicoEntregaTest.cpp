// `vornbal serve` hands over to the service program vornbal-serve: the same process
// (pid, command line) runs it, found beside the running vornbal only; where it is
// missing, vornbal says so, and every other command runs without it.
#include "ApoioCli.h"
#include "ParteReal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

TEST(ServicoEntrega, TheServiceRunsInTheProcessVornbalServeStarted) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();

    const QString proc = QStringLiteral("/proc/%1/").arg(servico.Pid());
    EXPECT_EQ(QFileInfo(proc + QStringLiteral("exe")).canonicalFilePath(),
              QFileInfo(QStringLiteral(VORNBAL_SERVE_EXE)).canonicalFilePath());
    // A supervisor (ps, systemd) still sees the command it started, by its name too.
    QFile nome(proc + QStringLiteral("comm"));
    ASSERT_TRUE(nome.open(QIODevice::ReadOnly));
    EXPECT_EQ(nome.readAll(), QByteArray("vornbal\n"));
    QFile cmdline(proc + QStringLiteral("cmdline"));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    EXPECT_EQ(cmdline.readAll().split('\0').mid(0, 3), QByteArrayList({VORNBAL_EXE, "serve", "--model"}));
}

TEST(ServicoEntrega, TheServiceProgramIsFoundBesideVornbalOnly) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    // A copy of vornbal (a link would be followed back to the build tree), and the
    // service program where an installation puts it or where the build tree does.
    const auto instalar = [&](const QString& pasta, const QString& servico) {
        QDir().mkpath(raiz.filePath(pasta));
        const QString vornbal = raiz.filePath(pasta + QStringLiteral("/vornbal"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(VORNBAL_EXE), vornbal));
        if (!servico.isEmpty()) {
            const QString destino = QDir::cleanPath(raiz.filePath(pasta) + QLatin1Char('/') + servico);
            QDir().mkpath(QFileInfo(destino).path());
            EXPECT_TRUE(QFile::link(QStringLiteral(VORNBAL_SERVE_EXE), destino));
        }
        return vornbal;
    };
    const struct {
        const char* pasta;
        QString servico; // where the service program is put, from vornbal's folder
        bool serve;
    } casos[] = {
        {"instalado/bin", QStringLiteral(VORNBAL_SERVE_RELATIVO), true},
        {"construcao", QStringLiteral("vornbal-serve"), true},
        {"sem", QString(), false},
    };
    for (const auto& c : casos) {
        const QString vornbal = instalar(QLatin1String(c.pasta), c.servico);
        QProcess p;
        p.start(vornbal, {"serve", "--help"});
        ASSERT_TRUE(p.waitForFinished(30000)) << c.pasta;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (c.serve) {
            EXPECT_EQ(p.exitCode(), 0) << c.pasta << ": " << err.toStdString();
            EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: vornbal serve [options]\n"))) << c.pasta;
        } else {
            const QString pasta = raiz.filePath(QLatin1String(c.pasta));
            const QString esperado =
                QStringLiteral(
                    "vornbal: cannot serve: the service program is missing (looked for %1 and %2); "
                    "install the package vornbal again\n")
                    .arg(QDir::cleanPath(pasta + QLatin1Char('/') + QStringLiteral(VORNBAL_SERVE_RELATIVO)),
                         pasta + QStringLiteral("/vornbal-serve"));
            EXPECT_EQ(p.exitCode(), 1);
            EXPECT_EQ(err, esperado);
            EXPECT_TRUE(out.isEmpty());
        }
        // The other commands need nothing beside vornbal.
        p.start(vornbal, {"models"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << c.pasta;
        EXPECT_TRUE(p.readAllStandardOutput().contains("balToledo")) << c.pasta;
    }
}

// Without /proc (a chroot, a container) vornbal cannot read its own path: it refuses,
// and never runs a program found relative to the working folder, where anyone who
// shares the folder could have put one.  Run in a private mount namespace whose /proc
// is an empty tmpfs.
TEST(ServicoEntrega, WithoutProcNoProgramIsRunFromTheWorkingFolder) {
    EXIGIR_PARTE_REAL(::geteuid() == 0 &&
                          !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty(),
                      QStringLiteral("a private mount namespace needs root and unshare; not run"));
    QTemporaryDir raiz;
    const QString pasta = raiz.filePath(QStringLiteral("work/here"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString marca = raiz.filePath(QStringLiteral("ran"));
    const QByteArray planta = "#!/bin/sh\ntouch '" + QFile::encodeName(marca) + "'\n";
    // Where the two candidates would land, taken from the working folder.
    for (const QString& relativo :
         {QStringLiteral(VORNBAL_SERVE_RELATIVO), QStringLiteral("vornbal-serve")}) {
        const QString programa = QDir::cleanPath(pasta + QLatin1Char('/') + relativo);
        QDir().mkpath(QFileInfo(programa).path());
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(planta) == planta.size());
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QProcess p;
    p.setWorkingDirectory(pasta);
    // A sanitizer build looks for leaks through /proc, which is gone here.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral("unshare"),
            {"-m", "sh", "-c", "mount -t tmpfs none /proc && exec \"$0\" serve --help",
             QStringLiteral(VORNBAL_EXE)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXIGIR_PARTE_REAL(!err.contains(QLatin1String("mount:")) && !err.contains(QLatin1String("unshare:")),
                      QStringLiteral("cannot mount in a private namespace here: ") + err);
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    // (A sanitizer's build adds complaints of its own about the missing /proc.)
    EXPECT_TRUE(
        err.contains(QStringLiteral("vornbal: cannot serve: this program's own path cannot be read from "
                                    "/proc/self/exe")))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marca)) << "a program from the working folder ran";
}
