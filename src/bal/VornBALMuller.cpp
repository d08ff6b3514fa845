#include "VornBALMuller.h"

#include "VornBALPassos.h"

VornTexto::TPeso InterpretarMuller(QByteArrayView resposta, char separador) {
    return VornPassos::InterpretarCampoMais(resposta, separador, VornPassos::TCampoSemETX::ApenasDigitos);
}

bool FormatoMuller(QByteArrayView resposta) {
    return VornPassos::FormatoCampoMais(resposta, true);
}

TVornBALMuller::TVornBALMuller(QObject* AOwner) : TVornBALClass(AOwner, balMuller) {}
