#pragma once
// Runs the vornbal executable as a user would: a command to completion, a simulator
// in the background whose first line is the port to read from, or the service.
#include "Eventos.h"

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& texto, std::ostream* saida) {
    *saida << '"' << texto.toStdString() << '"';
}
inline void PrintTo(const QStringList& textos, std::ostream* saida) {
    *saida << '{';
    for (const QString& t : textos) {
        PrintTo(t, saida);
        *saida << (&t == &textos.last() ? "" : ", ");
    }
    *saida << '}';
}

struct TResultadoCli {
    int saida = -1;
    QString out;
    QString err;
    QStringList Linhas() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// `vornbal argumentos` in `p` as the caller set it up (its folder, its environment),
// with `entrada` on its standard input.
inline TResultadoCli Vornbal(QProcess& p, const QStringList& argumentos,
                             const QByteArray& entrada = QByteArray(), int msLimite = 30000) {
    p.start(QStringLiteral(VORNBAL_EXE), argumentos);
    TResultadoCli r;
    if (!p.waitForStarted()) return r;
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(msLimite)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "vornbal " << argumentos.join(' ').toStdString() << " did not finish";
        return r;
    }
    r.saida = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // A Windows program's standard output and error end their lines with CR LF: the
    // lines are compared as on Linux.
    const auto texto = [](const QByteArray& bytes) {
        return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    r.out = texto(p.readAllStandardOutput());
    r.err = texto(p.readAllStandardError());
    return r;
}

// `vornbal argumentos` with `entrada` on its standard input, run in `pasta` when given.
inline TResultadoCli Vornbal(const QStringList& argumentos, const QByteArray& entrada = QByteArray(),
                             int msLimite = 30000, const QString& pasta = QString()) {
    QProcess p;
    if (!pasta.isEmpty()) p.setWorkingDirectory(pasta);
    return Vornbal(p, argumentos, entrada, msLimite);
}

// `vornbal simulate ...` in the background; stopped with SIGTERM at the end.
class TSimuladorCli {
public:
    explicit TSimuladorCli(const QStringList& argumentos) {
        fProcesso.start(QStringLiteral(VORNBAL_EXE), QStringList{QStringLiteral("simulate")} + argumentos);
        fProcesso.waitForStarted();
        while (!fProcesso.canReadLine() && fProcesso.state() == QProcess::Running)
            if (!fProcesso.waitForReadyRead(10000)) break;
        fPorta = QString::fromUtf8(fProcesso.readLine()).trimmed();
    }
    ~TSimuladorCli() { Parar(); }
    // The first line: where to read from.
    QString Porta() const { return fPorta; }
    // SIGTERM; the exit code.
    int Parar() {
        if (fProcesso.state() != QProcess::NotRunning) {
            fProcesso.terminate();
            if (!fProcesso.waitForFinished(5000)) {
                fProcesso.kill();
                fProcesso.waitForFinished();
                return -1;
            }
        }
        return fProcesso.exitStatus() == QProcess::NormalExit ? fProcesso.exitCode() : -1;
    }
    QString Erros() { return QString::fromUtf8(fProcesso.readAllStandardError()); }
    // Why no port line came: the process's state, exit code, start error and standard error.
    QString Motivo() {
        return QStringLiteral("state %1, exit %2, error %3 (%4): %5")
            .arg(int(fProcesso.state()))
            .arg(fProcesso.exitCode())
            .arg(int(fProcesso.error()))
            .arg(fProcesso.errorString(), Erros());
    }

private:
    QProcess fProcesso;
    QString fPorta;
};

// `vornbal serve ARGS --listen 127.0.0.1:0`; the address comes from its first line on
// standard error.  Stopped with SIGTERM at the end.
class TServicoCli {
public:
    // `antes`: a program that runs vornbal (runuser -u nobody --), with its arguments.
    explicit TServicoCli(const QStringList& argumentos, bool escutaPropria = false,
                         const QStringList& antes = {}) {
        QStringList todos = QStringList{QStringLiteral("serve")} + argumentos;
        if (!escutaPropria) todos << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
        if (antes.isEmpty())
            fProcesso.start(QStringLiteral(VORNBAL_EXE), todos);
        else
            fProcesso.start(antes.first(), antes.mid(1) + QStringList{QStringLiteral(VORNBAL_EXE)} + todos);
        fProcesso.waitForStarted();
        const QRegularExpression servindo(QStringLiteral("serving \\d+ scales? on (\\S+)"));
        // Under Wine a program with a console of its own may take some 10 s to start.
        RodarEventos(30000, [&] {
            fErros += QString::fromUtf8(fProcesso.readAllStandardError());
            const auto m = servindo.match(fErros);
            if (m.hasMatch()) fBase = m.captured(1);
            return !fBase.isEmpty() || fProcesso.state() == QProcess::NotRunning;
        });
    }
    ~TServicoCli() { Parar(); }
    // SIGKILL: the service dies without closing anything.
    void Matar() {
        fProcesso.kill();
        fProcesso.waitForFinished();
    }
    qint64 Pid() const { return fProcesso.processId(); }
    // "http://127.0.0.1:PORT/", empty when the service did not start.
    QString Base() const { return fBase; }
    quint16 Porta() const { return quint16(QUrl(fBase).port()); }
    QString Url(const QString& caminho) const { return fBase.chopped(1) + caminho; }
    QString UrlWs(const QString& caminho) const {
        return QStringLiteral("ws") + fBase.mid(4).chopped(1) + caminho;
    }
    // What the service wrote on standard error so far (its log).
    QString Erros() {
        fErros += QString::fromUtf8(fProcesso.readAllStandardError());
        return fErros;
    }
    // Whether the process has ended, waiting up to `ms`.
    bool Terminou(int ms) {
        return fProcesso.state() == QProcess::NotRunning || fProcesso.waitForFinished(ms);
    }
    // SIGTERM; the exit code (-1 when it had to be killed).
    int Parar() {
        if (fProcesso.state() != QProcess::NotRunning) {
            fProcesso.terminate();
            if (!fProcesso.waitForFinished(10000)) {
                fProcesso.kill();
                fProcesso.waitForFinished();
                return -1;
            }
        }
        Erros();
        return fProcesso.exitStatus() == QProcess::NormalExit ? fProcesso.exitCode() : -1;
    }

private:
    QProcess fProcesso;
    QString fBase;
    QString fErros;
};
