#pragma once
// The raw printer kind (VornImpressora.h): the printer must exist at activation; each
// send is one raw job.
#include "VornPorta.h"

class TPortaImpressora : public TVornPorta {
public:
    explicit TPortaImpressora(TVornPortaParametros parametros) : fP(std::move(parametros)) {}
    void Ativar() override;
    void Enviar(const QByteArray& dados) override;

private:
    TVornPortaParametros fP;
};
