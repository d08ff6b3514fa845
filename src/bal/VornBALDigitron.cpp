/*
 * Reads the weight from the reply's bytes in the order they arrive, scaling whole numbers by 100.
 */
#include "VornBALDigitron.h"

#include "VornBALPassos.h"

using namespace VornTexto;

TPeso InterpretarDigitron(QByteArrayView resposta, char separador) {
    if (resposta.isEmpty()) return CampoIlegivel;
    // "1250" gives 12.5 through the divisor, while "12.50" has its own decimal mark and is not
    // divided.
    return PesoOuCodigo(VornPassos::CampoBytes2a8(resposta), separador, 100, TMarcas::TambemPontoEVirgula);
}

bool FormatoDigitron(QByteArrayView resposta) {
    return VornPassos::FormatoBytes2a8(resposta);
}

TVornBALDigitron::TVornBALDigitron(QObject* AOwner) : TVornBALClass(AOwner, balDigitron) {}
