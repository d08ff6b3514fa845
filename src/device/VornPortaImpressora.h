#pragma once
// The raw printer kind (VornImpressora.h): the printer must exist at activation; each
// send is one raw job.
#include "VornPorta.h"

class TVornDevice;

class TPortaImpressora : public TVornPorta {
public:
    explicit TPortaImpressora(const TVornDevice& device) : fDevice(device) {}
    void Ativar() override;
    void Enviar(const QByteArray& dados) override;

private:
    const TVornDevice& fDevice;
};
