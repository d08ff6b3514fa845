#pragma once
// The commands of the vornbal tool.  Each takes the words after its name and
// returns the exit code; usage errors raise EUso.  ComandoServe is built into the
// service's program, vornbal-serve, only; the others into vornbal.
#include <QStringList>

int ComandoModels(const QStringList& argumentos);
int ComandoPorts(const QStringList& argumentos);
int ComandoInterpret(const QStringList& argumentos);
int ComandoRead(const QStringList& argumentos);
int ComandoMonitor(const QStringList& argumentos);
int ComandoSimulate(const QStringList& argumentos);
int ComandoServe(const QStringList& argumentos);
int ComandoSniff(const QStringList& argumentos);
int ComandoDetect(const QStringList& argumentos);
