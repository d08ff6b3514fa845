#pragma once
// A pseudo-terminal in raw mode, as the scale fixtures use it: the master side is the
// scale's (non-blocking), the slave side's path is the port under test.  Both
// descriptors are close-on-exec.
#include <QString>

struct TPseudoTerminal {
    int Mestre = -1;
    int Escravo = -1;
    QString Caminho; // the slave side, e.g. /dev/pts/7
};

// Raises std::runtime_error when no pseudo-terminal can be made.
TPseudoTerminal AbrirPseudoTerminal();
