#pragma once
// The Linux peer (tests/peer) as a Windows test under Wine starts it: a Linux program
// that CreateProcess runs, which calls the test back on a loopback control connection
// and lives until that connection closes.
#include <QByteArray>
#include <QString>

#include <cstdint>

// Starts the peer with `argumentos` after its control port and link prefix (the Wine
// prefix's COM links), and returns the control connection's socket once it called
// back.  Raises std::runtime_error when it could not be started or did not call.
uintptr_t ChamarPar(const QString& argumentos = QString());
// One line from the control connection, without its LF; raises when it is lost.
QByteArray LerLinhaDoPar(uintptr_t controle);
