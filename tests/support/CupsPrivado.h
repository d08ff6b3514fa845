#pragma once
// A private CUPS server for raw-printer tests: its own ServerRoot, spool and state in a
// temporary folder, listening only on a Unix socket there.  The CUPS client library of
// this process (and the lpadmin it runs) is pointed at it through CUPS_SERVER; the
// destructor stops the server and points the client back at the system's default.
//
// When cupsd cannot run here, Pronto() is false and Motivo() says why; tests then go
// through EXIGIR_PARTE_REAL.
#include "ParteReal.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TCupsPrivado {
public:
    TCupsPrivado();
    ~TCupsPrivado();
    TCupsPrivado(const TCupsPrivado&) = delete;
    TCupsPrivado& operator=(const TCupsPrivado&) = delete;

    bool Pronto() const { return fMotivo.isEmpty(); }
    QString Motivo() const { return fMotivo; }
    QString Socket() const { return fSocket; }

    // A raw queue that sends its jobs to a socket device on 127.0.0.1:`porta`.
    // Returns an empty text, or lpadmin's complaint.
    QString CriarFila(const QString& nome, int porta);
    QString DefinirPadrao(const QString& nome);
    QString RemoverFila(const QString& nome);
    // The queue stays but refuses new jobs.
    QString RecusarTrabalhos(const QString& nome);

private:
    QString Executar(const QString& programa, const QStringList& argumentos);

    QTemporaryDir fPasta;
    QString fSocket;
    QProcess fCupsd;
    QString fMotivo;
    QByteArray fServidorAnterior;
    bool fHaviaServidor = false;
};
