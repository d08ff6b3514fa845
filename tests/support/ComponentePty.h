#pragma once
// The scale component on a real pseudo-terminal, with its communication log: a
// scale plays on the master side, the component (TVornBAL, or a subclass a test
// observes) reads the slave side and logs to a file in a folder of its own.
#include "BalancaPty.h"
#include "Eventos.h"
#include "LogDeTeste.h"
#include "VornBAL.h"
#include "VornCodigos.h"
#include "VornDevice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

template <class TComponente = TVornBAL> struct TComponenteNaPty {
    static constexpr char ENQ = VornControle::ENQ;

    // The port and the log are set from the start; a model change keeps both.
    TComponenteNaPty() {
        log = dir.filePath(QStringLiteral("balanca.log"));
        bal.SetPorta(balanca.Caminho());
        bal.SetArqLOG(log);
    }

    // Chooses the model (which resets the line settings) and activates, so that the
    // port stays open between reads.
    void Preparar(TVornBALModelo modelo) {
        bal.SetModelo(modelo);
        bal.Ativar();
    }

    QByteArray Porta() const { return balanca.Caminho().toLatin1(); }
    QByteArray DeviceTexto() const { return bal.Device()->DeviceToString(false).toLatin1(); }
    // How many activation headers the log holds.
    int Cabecalhos() const { return int(LerArquivo(log).count("ATIVAR - ")); }
    // The log after the activation header.
    QList<QByteArray> Leitura() const { return LinhasDoLog(log).mid(5); }
    // Waits until the device has `n` bytes waiting.
    bool Aguardando(int n) {
        return RodarEventos(3000, [&] { return bal.Device()->BytesParaLer() >= n; });
    }

    TBalancaPty balanca; // declared first: the scale outlives the component
    QTemporaryDir dir;
    QString log;
    TComponente bal;
};

// The same as a test fixture.
template <class TComponente = TVornBAL>
class TComponentePty : public ::testing::Test, protected TComponenteNaPty<TComponente> {};
