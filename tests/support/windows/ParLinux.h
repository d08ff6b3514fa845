#pragma once
// The Linux peer (tests/peer) as a Windows test under Wine starts it: a Linux program
// that CreateProcess runs, which calls the test back on a loopback control connection
// and lives until that connection closes; or, once, to interrupt a program.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Starts the peer with `argumentos` after its control port and link prefix (the Wine
// prefix's COM links), and returns the control connection's socket once it called
// back.  Raises std::runtime_error when it could not be started or did not call.
uintptr_t ChamarPar(const QString& argumentos = QString());
// One line from the control connection, without its LF; raises when it is lost.
QByteArray LerLinhaDoPar(uintptr_t controle);

// A Ctrl+C to the running program `programa` (its file name, vornbal.exe) started
// with exactly `argumentos`, which must tell it from every other program running
// (a COM port of its own does): the peer sends its Wine process SIGINT, which Wine
// hands to the program's console handlers as CTRL_C_EVENT, as it does for a Ctrl+C
// typed at the terminal.  (GenerateConsoleCtrlEvent reaches nobody under Wine 8: for
// a process group it fails with 6 or 12, for group 0 it succeeds and delivers
// nothing.)  The peer's end is not awaited (Wine gives no handle of a Linux program):
// the caller waits for the program to end.
void InterromperComoCtrlC(const QString& programa, const QStringList& argumentos);
