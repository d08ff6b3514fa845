#pragma once
// A scale model read end to end: a scale on a real pseudo-terminal, the component
// with the model chosen, active, and its communication log.
#include "../bal/ApoioBal.h"
#include "BalancaPty.h"
#include "VornBAL.h"
#include "VornBALClass.h"
#include "VornDevice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class ModeloPty : public ::testing::Test {
protected:
    static constexpr char ENQ = '\x05';

    // Chooses the model, then the port (a new model resets the line settings), and
    // activates, so that the port stays open between reads.
    void Preparar(TVornBALModelo modelo) {
        log = dir.filePath(QStringLiteral("balanca.log"));
        bal.SetModelo(modelo);
        bal.SetPorta(balanca.Caminho());
        bal.SetArqLOG(log);
        bal.Ativar();
    }
    // The log after the activation header.
    QList<QByteArray> Leitura() const { return LinhasDoLog(log).mid(5); }
    // Waits until the device has `n` bytes waiting.
    bool Aguardando(int n) {
        return RodarEventos(3000, [&] { return bal.Device()->BytesParaLer() >= n; });
    }

    TBalancaPty balanca; // declared first: the scale outlives the component
    QTemporaryDir dir;
    QString log;
    TVornBAL bal;
};
