#pragma once
// TVornFluxo: a scale that sends by itself, read as the stream of its frames.  What
// has arrived at the component's port is divided by the shape of the model's frames;
// each complete frame is read as the model's own read reads a reply (the same log
// lines) and becomes its own record, in the order the frames came; the bytes after
// the last complete frame wait for the next ones.  The command-line monitor and the
// service's monitor mode both read a stream through it.
#include "VornLeitura.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TVornBAL;

class TVornFluxo {
public:
    explicit TVornFluxo(TVornBAL& bal) : fBal(bal) {}

    // The readings of what has arrived at the active port, without waiting: one record
    // per frame completed, for scale `balanca`, numbered on from `seq`, all at the time
    // of the arrival.  Nothing when nothing had arrived (a port found readable with
    // nothing to read has failed).  Raises the port layer's error when the port has
    // failed.
    std::optional<QList<TVornLeitura>> Ler(const QString& balanca, quint64& seq);

    // Drops the bytes of an incomplete frame: the port was opened again.
    void Reiniciar() { fRecebido.clear(); }

private:
    TVornBAL& fBal;
    QByteArray fRecebido; // bytes that complete no frame yet
};
