#include "VornPortaImpressora.h"

#include "VornImpressora.h"

void TPortaImpressora::Ativar() {
    VerificarImpressora(fP.Porta);
}

void TPortaImpressora::Enviar(const QByteArray& dados) {
    ImprimirRaw(fP.Porta, dados);
}
