#pragma once
// A private Mosquitto broker for MQTT tests: its own configuration in a temporary
// folder, listening on a free loopback port, no persistence, run as the current user.
// It can be stopped and started again on the same port, as a broker that goes away
// and comes back.  A test that needs more (another listener with TLS or a password
// file) constructs it stopped, writes its files in Pasta(), adds its configuration
// lines and starts it.
//
// When mosquitto cannot run here, Pronto() is false and Motivo() says why.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TMosquittoPrivado {
public:
    explicit TMosquittoPrivado(bool iniciar = true);
    ~TMosquittoPrivado();
    TMosquittoPrivado(const TMosquittoPrivado&) = delete;
    TMosquittoPrivado& operator=(const TMosquittoPrivado&) = delete;

    bool Pronto() const { return fMotivo.isEmpty(); }
    QString Motivo() const { return fMotivo; }
    int Porta() const { return fPorta; }
    QString Url() const { return QStringLiteral("mqtt://127.0.0.1:%1").arg(fPorta); }
    QString Pasta() const { return fPasta.path(); }

    // Appends lines to the configuration; they apply from the next Iniciar().
    bool AcrescentarConfig(const QByteArray& linhas);
    // Stops the broker (SIGTERM) and starts it again on the same port.
    void Parar();
    bool Iniciar();

    // The mosquitto program ("" when missing).
    static QString Programa();

private:
    QTemporaryDir fPasta;
    QProcess fBroker;
    int fPorta = 0;
    QString fMotivo;
};

// A real part that is missing fails a test under CI and skips it elsewhere.
#define EXIGIR_PARTE_REAL(pronto, motivo)                                                                    \
    do {                                                                                                     \
        if (!(pronto)) {                                                                                     \
            if (qEnvironmentVariableIsSet("CI")) FAIL() << "missing under CI: " << (motivo).toStdString();   \
            GTEST_SKIP() << (motivo).toStdString();                                                          \
        }                                                                                                    \
    } while (0)
