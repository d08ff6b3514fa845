#include "VornPortaArquivo.h"

#include "VornDevice.h"
#include "VornSaidaArquivo.h"

void TPortaArquivo::Ativar() {
    IniciarSaida(fDevice.Porta(), fParalela);
}

void TPortaArquivo::Enviar(const QByteArray& dados) {
    GravarSaida(fDevice.Porta(), dados, fParalela, fDevice.SendBytesCount(), fDevice.SendBytesInterval());
}
