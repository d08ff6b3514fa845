#pragma once
// TVornInterrupcao: the signal that ends a port's waits for data at once.  A program
// that is stopping sets it from any thread; every serial and TCP wait of a device that
// watches it (TVornDevice::SetInterrupcao) then ends as a time-out, so nobody waits out
// a silent scale.  Once set it stays set.
//
// On Linux it is an eventfd, on Windows a manual-reset event: the port layers of each
// system wait on it together with their port.
#include <QtGlobal>

class TVornInterrupcao {
public:
    TVornInterrupcao();
    ~TVornInterrupcao();
    TVornInterrupcao(const TVornInterrupcao&) = delete;
    TVornInterrupcao& operator=(const TVornInterrupcao&) = delete;

    // From any thread, any number of times; never raises.
    void Sinalizar();
    // The system's object (the eventfd, the event's HANDLE), for this system's port
    // layers; -1 when the system could not make one, and then nothing is ever interrupted.
    qintptr Nativo() const { return fNativo; }

private:
    qintptr fNativo;
};
