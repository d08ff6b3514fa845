#pragma once
// The TCP kind: "TCP:host[:port]" on the device's socket layer (TVornDevice::Socket).
#include "VornPorta.h"

class TTCPBlockSocket;

class TPortaTCP : public TVornPorta {
public:
    TPortaTCP(TTCPBlockSocket& socket, TVornPortaParametros parametros)
        : fSocket(socket), fP(std::move(parametros)) {}

    // "TCP:host[:port]", or "TCP:[address][:port]" for an IPv6 address; the port is at
    // most five characters, 9100 when absent, and a number must be 1 to 65535.
    void Ativar() override;
    void Desativar() override;
    // In pieces of SendBytesCount bytes with SendBytesInterval ms after each.
    void Enviar(const QByteArray& dados) override;
    TBlockReader* Leitor() const override;

private:
    TTCPBlockSocket& fSocket;
    TVornPortaParametros fP;
};
