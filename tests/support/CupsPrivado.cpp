/*
 * Configures and starts a separate cupsd, then manages its queues with the CUPS command-line
 * tools. The constructor finds the programs, lays out the folders, writes two configuration files,
 * starts the daemon and waits until its socket answers; only then does it redirect the client
 * library. A check that fails along the way leaves its reason in fMotivo and returns with the
 * environment untouched. The queue methods go through Executar, and the destructor reads fMotivo
 * to learn whether there is a redirection to undo.
 */
#include "CupsPrivado.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
bool Gravar(const QString& caminho, const QByteArray& texto) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

// Connects and hangs up without sending a request. A socket file that merely exists proves
// nothing; an accepted connection shows that cupsd is listening.
bool Responde(const QString& caminho) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray c = QFile::encodeName(caminho);
    if (size_t(c.size()) >= sizeof a.sun_path) return false;
    // The copy leaves out the terminating zero, which the zeroed structure already supplies.
    memcpy(a.sun_path, c.constData(), size_t(c.size()));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}
} // namespace

TCupsPrivado::TCupsPrivado() {
    // Given a folder list, findExecutable searches those folders instead of PATH, which often
    // lacks the sbin folders for ordinary users.
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    if (cupsd.isEmpty()) {
        fMotivo = "cupsd is not installed (package cups-daemon)";
        return;
    }
    if (QStandardPaths::findExecutable("lpadmin", {"/usr/sbin", "/usr/bin"}).isEmpty()) {
        fMotivo = "lpadmin is not installed (package cups-client)";
        return;
    }
    if (!fPasta.isValid()) {
        fMotivo = "no temporary folder";
        return;
    }
    // The backends run as the unprivileged lp user and must reach the spool files.
    ::chmod(QFile::encodeName(fPasta.path()).constData(), 0755);
    const QString raiz = fPasta.path();
    for (const char* sub : {"conf", "spool", "cache", "state", "log"})
        QDir(raiz).mkdir(sub);
    fSocket = raiz + "/cups.sock";

    // Neither the locations nor the policy ask for authentication, so lpadmin can change queues
    // without a password prompt.
    const QByteArray conf = "Listen " + QFile::encodeName(fSocket) +
                            "\n"
                            "LogLevel warn\n"
                            "Browsing No\n"
                            "WebInterface No\n"
                            "DefaultAuthType None\n"
                            "JobRetryInterval 1\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const QByteArray r = QFile::encodeName(raiz);
    const QByteArray arquivos = "ServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nCacheDir " + r +
                                "/cache\nStateDir " + r + "/state\nTempDir " + r + "/spool\nAccessLog " + r +
                                "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " + r +
                                "/log/page_log\nFileDevice Yes\n";
    if (!Gravar(raiz + "/conf/cupsd.conf", conf) || !Gravar(raiz + "/conf/cups-files.conf", arquivos)) {
        fMotivo = "cannot write the cupsd configuration";
        return;
    }

    fCupsd.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so fCupsd tracks the server itself and terminate()
    // reaches it.
    fCupsd.start(cupsd, {"-f", "-c", raiz + "/conf/cupsd.conf", "-s", raiz + "/conf/cups-files.conf"});
    if (!fCupsd.waitForStarted(5000)) {
        fMotivo = "cupsd did not start: " + fCupsd.errorString();
        return;
    }
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Responde(fSocket)) {
        if (fCupsd.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > prazo) {
            // No event loop runs here, so this short wait also lets QProcess take in pending
            // output before readAll.
            fCupsd.waitForFinished(100);
            QFile log(raiz + "/log/error_log");
            log.open(QIODevice::ReadOnly);
            fMotivo = "cupsd did not come up: " +
                      QString::fromLocal8Bit(fCupsd.readAll() + log.readAll()).trimmed();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The value is copied because setenv may invalidate the pointer from getenv. The flag tells an
    // unset variable from one set to an empty text.
    const char* anterior = std::getenv("CUPS_SERVER");
    fHaviaServidor = anterior != nullptr;
    if (anterior) fServidorAnterior = anterior;
    const QByteArray s = QFile::encodeName(fSocket);
    ::setenv("CUPS_SERVER", s.constData(), 1);
    // The variable reaches child processes; this call covers a library that has already settled on
    // a server in this process.
    cupsSetServer(s.constData());
}

// The server must be gone before its folder is. Members are destroyed after this body, in reverse
// order, so fPasta is removed after fCupsd.
TCupsPrivado::~TCupsPrivado() {
    if (fCupsd.state() != QProcess::NotRunning) {
        fCupsd.terminate();
        if (!fCupsd.waitForFinished(5000)) {
            fCupsd.kill();
            fCupsd.waitForFinished(2000);
        }
    }
    // fSocket is filled in before cupsd starts, so it alone does not show that CUPS_SERVER was
    // changed.
    if (!fSocket.isEmpty() && Pronto()) {
        if (fHaviaServidor)
            ::setenv("CUPS_SERVER", fServidorAnterior.constData(), 1);
        else
            ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
}

QString TCupsPrivado::Executar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, QStringList{"-h", fSocket} + argumentos);
    // A program that could not be started also ends here, because waitForFinished returns false
    // for it.
    if (!p.waitForFinished(20000)) return programa + " did not finish";
    const QString saida = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitCode() == 0 ? QString() : saida;
}

QString TCupsPrivado::CriarFila(const QString& nome, int porta) {
    return Executar("lpadmin", {"-p", nome, "-E", "-v", QStringLiteral("socket://127.0.0.1:%1").arg(porta)});
}

QString TCupsPrivado::DefinirPadrao(const QString& nome) {
    return Executar("lpadmin", {"-d", nome});
}

QString TCupsPrivado::RemoverFila(const QString& nome) {
    return Executar("lpadmin", {"-x", nome});
}

QString TCupsPrivado::RecusarTrabalhos(const QString& nome) {
    return Executar("cupsreject", {nome});
}
