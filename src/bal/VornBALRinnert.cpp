#include "VornBALRinnert.h"

#include "VornBALPassos.h"

VornTexto::TPeso InterpretarRinnert(QByteArrayView resposta, char separador) {
    return VornPassos::InterpretarCampoMais(resposta, separador, VornPassos::TCampoSemETX::Inalterado);
}

bool FormatoRinnert(QByteArrayView resposta) {
    return VornPassos::FormatoCampoMais(resposta, false);
}

TVornBALRinnert::TVornBALRinnert(QObject* AOwner) : TVornBALClass(AOwner, balRinnert) {}
