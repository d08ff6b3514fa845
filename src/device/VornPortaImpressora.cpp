#include "VornPortaImpressora.h"

#include "VornDevice.h"
#include "VornImpressora.h"

void TPortaImpressora::Ativar() {
    VerificarImpressora(fDevice.Porta());
}

void TPortaImpressora::Enviar(const QByteArray& dados) {
    ImprimirRaw(fDevice.Porta(), dados);
}
