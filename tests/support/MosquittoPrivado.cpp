/*
 * Runs a mosquitto process from a configuration file that grows by appending. The constructor
 * picks the port once and writes the base settings; Iniciar launches the program and polls until
 * the port accepts a connection. Port and file both survive Parar, so the next Iniciar returns on
 * the same port with the lines added in between. The constructor and Iniciar leave the reason for
 * a failure in fMotivo.
 */
#include "MosquittoPrivado.h"

#include "ServidorTcp.h"

#include <QFile>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Shows only that the listener is up: it connects and closes without any MQTT exchange.
bool Aceita(int porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}
} // namespace

QString TMosquittoPrivado::Programa() {
    return QStandardPaths::findExecutable(QStringLiteral("mosquitto"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
}

TMosquittoPrivado::TMosquittoPrivado(bool iniciar) {
    if (Programa().isEmpty()) {
        fMotivo = QStringLiteral("mosquitto is not installed (package mosquitto)");
        return;
    }
    fPorta = TServidorTcp::PortaLivre();
    // Run as root, mosquitto would switch to its own user, who cannot read this folder.
    const passwd* usuario = ::getpwuid(::getuid());
    // Each listener has its own access rules, so an extra listener that asks for a
    // password or TLS leaves the first one open to the tests' own subscribers.
    const QByteArray conf = "per_listener_settings true\n"
                            "persistence false\n"
                            "listener " +
                            QByteArray::number(fPorta) +
                            " 127.0.0.1\n"
                            "allow_anonymous true\n"
                            "log_dest stderr\n"
                            "log_type error\n"
                            "log_type warning\n"
                            "user " +
                            QByteArray(usuario ? usuario->pw_name : "root") + "\n";
    if (!AcrescentarConfig(conf)) {
        fMotivo = QStringLiteral("cannot write the broker's configuration");
        return;
    }
    // The configuration logs to stderr, so the channels are merged for Iniciar to find those
    // messages with readAll.
    fBroker.setProcessChannelMode(QProcess::MergedChannels);
    if (iniciar) Iniciar();
}

TMosquittoPrivado::~TMosquittoPrivado() {
    Parar();
}

// Append mode creates the file on the constructor's call, which keeps the base listener first.
// Order counts: with per-listener settings, an option such as allow_anonymous belongs to the
// listener line above it. No newline is added between calls, so each text must end with its own.
bool TMosquittoPrivado::AcrescentarConfig(const QByteArray& linhas) {
    QFile arquivo(fPasta.filePath(QStringLiteral("mosquitto.conf")));
    return arquivo.open(QIODevice::Append) && arquivo.write(linhas) == linhas.size();
}

// Call it only while the broker is stopped, since QProcess does not start a second process over a
// running one.
bool TMosquittoPrivado::Iniciar() {
    fBroker.start(Programa(), {QStringLiteral("-c"), fPasta.filePath(QStringLiteral("mosquitto.conf"))});
    if (!fBroker.waitForStarted(5000)) {
        fMotivo = QStringLiteral("mosquitto did not start: ") + fBroker.errorString();
        return false;
    }
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // waitForStarted tells only that the process exists; the port opens a little later.
    while (!Aceita(fPorta)) {
        if (fBroker.state() == QProcess::NotRunning || std::chrono::steady_clock::now() > prazo) {
            fBroker.waitForFinished(100);
            fMotivo =
                QStringLiteral("mosquitto did not come up: ") + QString::fromLocal8Bit(fBroker.readAll());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Does nothing when the broker is not running, so the destructor can call it after an explicit
// stop. Waiting for the exit frees the port for the next Iniciar.
void TMosquittoPrivado::Parar() {
    if (fBroker.state() == QProcess::NotRunning) return;
    fBroker.terminate();
    if (!fBroker.waitForFinished(5000)) {
        fBroker.kill();
        fBroker.waitForFinished(2000);
    }
}
