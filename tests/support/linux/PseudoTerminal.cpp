#include "PseudoTerminal.h"

#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>

TPseudoTerminal AbrirPseudoTerminal() {
    TPseudoTerminal pty;
    char nome[128] = {};
    struct termios cru {};
    cfmakeraw(&cru);
    if (::openpty(&pty.Mestre, &pty.Escravo, nome, &cru, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(pty.Mestre, F_SETFD, FD_CLOEXEC);
    ::fcntl(pty.Escravo, F_SETFD, FD_CLOEXEC);
    ::fcntl(pty.Mestre, F_SETFL, ::fcntl(pty.Mestre, F_GETFL) | O_NONBLOCK);
    pty.Caminho = QString::fromLocal8Bit(nome);
    return pty;
}
