#pragma once
// File and parallel-port output: nothing stays open between sends; every send opens,
// writes in pieces, and closes.  Failures raise EVornErro with the system's error code
// and text ("Erro de E/S 13 em saida.txt: Permission denied"), or the refusal below.
#include <QByteArray>
#include <QString>

// The path a file or parallel port name writes to: "FILE:" is dropped, "LPTn" is the
// system's parallel device (/dev/lp(n-1) on Linux, \\.\LPTn on Windows); any other
// name is used as it is.
QString CaminhoSaida(const QString& Porta);

// Writes `dados` to the output of the port named `Porta` (CaminhoSaida) in pieces of
// `pedaco` bytes (everything at once when 0), pausing `intervaloMs` after each piece.
// A file is created when missing and appended to otherwise; a device (`dispositivo`)
// must exist and is only opened for writing.
//
// Only a regular file is written, never through a link; a parallel port also writes
// to a character device, through a link too.  A link, FIFO, socket, folder or device
// under a file's name is refused untouched with "A porta <Porta> é um FIFO, não um
// arquivo comum" (um link simbólico, um socket, uma pasta, um dispositivo).
void GravarSaida(const QString& Porta, const QByteArray& dados, bool dispositivo, int pedaco,
                 int intervaloMs);

// Activation: a file starts anew, empty (a regular file is removed and created again,
// a missing one created); a device is opened and closed, so one that cannot be opened
// fails here.  The same refusals as GravarSaida.
void IniciarSaida(const QString& Porta, bool dispositivo);
