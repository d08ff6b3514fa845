#include "ApoioFalhas.h"

#include "PseudoTerminal.h"

#include <random>
#include <unistd.h>

TRuidoPty::TRuidoPty(int semTerminador, int bytesPorVez, int intervaloMs) {
    const TPseudoTerminal pty = AbrirPseudoTerminal();
    fMestre = pty.Mestre;
    fEscravo = pty.Escravo;
    fCaminho = pty.Caminho;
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
    fParar = true;
    fThread.join();
    ::close(fMestre);
    ::close(fEscravo);
}
