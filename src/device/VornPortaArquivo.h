#pragma once
// The file and the parallel kinds (VornSaidaArquivo.h): nothing stays open between
// sends.
#include "VornPorta.h"

class TVornDevice;

class TPortaArquivo : public TVornPorta {
public:
    TPortaArquivo(const TVornDevice& device, bool paralela) : fDevice(device), fParalela(paralela) {}
    void Ativar() override;
    // In pieces of SendBytesCount bytes with SendBytesInterval ms after each.
    void Enviar(const QByteArray& dados) override;

private:
    const TVornDevice& fDevice;
    bool fParalela;
};
