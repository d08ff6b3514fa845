#include "VornBALDigitron.h"

#include "VornBALPassos.h"

using namespace VornTexto;

TPeso InterpretarDigitron(QByteArrayView resposta, char separador) {
    if (resposta.isEmpty()) return {0};
    return PesoOuCodigo(VornPassos::CampoBytes2a8(resposta), separador, 100, TMarcas::TambemPontoEVirgula);
}

TVornBALDigitron::TVornBALDigitron(QObject* AOwner) : TVornBALClass(AOwner, balDigitron) {}
