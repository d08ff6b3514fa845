#pragma once
// File and parallel-port output: nothing stays open between sends; every send opens,
// writes in pieces, and closes.  Failures raise EVornErro with the system's error code
// and text ("Erro de E/S 13 em saida.txt: Permission denied").
#include <QByteArray>
#include <QString>

// The path a file or parallel port name writes to: "FILE:" is dropped, "LPTn" is the
// parallel device /dev/lp(n-1); any other name is used as it is.
QString CaminhoSaida(const QString& Porta);

// Writes `dados` to `caminho` in pieces of `pedaco` bytes (everything at once when 0),
// pausing `intervaloMs` after each piece.  A file is created when missing and appended
// to otherwise; a device (`dispositivo`) must exist and is only opened for writing.
void GravarSaida(const QString& caminho, const QByteArray& dados, bool dispositivo, int pedaco,
                 int intervaloMs);

// Activation: a file starts anew, empty; a device is opened and closed, so one that
// cannot be opened fails here.
void IniciarSaida(const QString& caminho, bool dispositivo);
