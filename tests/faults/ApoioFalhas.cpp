/*
 * Opens a raw pseudo-terminal and starts a thread that writes random blocks to its master end,
 * pausing after each, until the destructor sets the stop flag. The fixed seed repeats the same
 * byte sequence in each run. The master is non-blocking, so an unread line cannot stall the
 * thread.
 */
#include "ApoioFalhas.h"

#include <fcntl.h>
#include <pty.h>
#include <random>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

TRuidoPty::TRuidoPty(int semTerminador, int bytesPorVez, int intervaloMs) {
    char nome[128] = {};
    struct termios cru {};
    cfmakeraw(&cru);
    if (::openpty(&fMestre, &fEscravo, nome, &cru, nullptr) != 0) throw std::runtime_error("openpty failed");
    ::fcntl(fMestre, F_SETFD, FD_CLOEXEC);
    ::fcntl(fEscravo, F_SETFD, FD_CLOEXEC);
    ::fcntl(fMestre, F_SETFL, ::fcntl(fMestre, F_GETFL) | O_NONBLOCK);
    fCaminho = QString::fromLocal8Bit(nome);
    // What the line cannot take is lost.
    fThread = std::thread([this, semTerminador, bytesPorVez, intervaloMs] {
        std::mt19937 gerador(4242);
        QByteArray bloco(bytesPorVez, '\0');
        while (!fParar) {
            for (char& c : bloco) {
                do
                    c = char(gerador());
                while (semTerminador >= 0 && uint8_t(c) == semTerminador);
            }
            (void)!::write(fMestre, bloco.constData(), size_t(bloco.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
        }
    });
}

TRuidoPty::~TRuidoPty() {
    // The join comes before the closes because the thread still writes to fMestre until its loop
    // sees the flag, which can take a full pause.
    fParar = true;
    fThread.join();
    ::close(fMestre);
    ::close(fEscravo);
}
