#pragma once
// How both programs of the tool (vornbal and the service program vornbal-serve) run a
// command: inside the tool's Qt application, with the exit codes of TSaidaCli.
#include <QStringList>

// A command: the words after its name in, the exit code out; usage errors raise EUso.
using TComandoCli = int (*)(const QStringList& argumentos);

// Runs `comando` with the words after argv[1] (the command's name, `nome`): SIGPIPE
// ignored, the Qt application built, numbers in the C form for the C library, log
// failures warned of once.  A usage error ends with exit 2 and its message followed by
// "(see: vornbal NOME --help)" (and `dica` after a "; " when given), any other error
// with exit 1 and its message; a command that succeeds must have written everything.
int ExecutarComando(int argc, char** argv, const QString& nome, TComandoCli comando,
                    const QString& dica = QString());
