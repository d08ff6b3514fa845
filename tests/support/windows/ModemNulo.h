#pragma once
// A null modem between two COM ports of the Wine prefix, for two Windows programs to
// talk over as over a crossed serial cable: the Linux peer (tests/peer, --null-modem)
// has socat join two pseudo-terminals linked as the ports, and keeps them while this
// object lives.
#include <QString>

#include <cstdint>

class TModemNulo {
public:
    TModemNulo();
    ~TModemNulo();
    TModemNulo(const TModemNulo&) = delete;
    TModemNulo& operator=(const TModemNulo&) = delete;

    // The two ends, e.g. COM12 and COM13: what one program writes on one, the other
    // reads on the other.
    QString PontaA() const { return fPontaA; }
    QString PontaB() const { return fPontaB; }

private:
    uintptr_t fControle; // the peer's control connection: the pair lives while it is open
    QString fPontaA, fPontaB;
};
