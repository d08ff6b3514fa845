#include "VornPortaArquivo.h"

#include "VornSaidaArquivo.h"

void TPortaArquivo::Ativar() {
    IniciarSaida(fP.Porta, fParalela);
}

void TPortaArquivo::Enviar(const QByteArray& dados) {
    GravarSaida(fP.Porta, dados, fParalela, fP.SendBytesCount, fP.SendBytesInterval);
}
