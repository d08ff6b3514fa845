/*
 * Reverses the reply's weight field before converting it, and ties the model class to its table
 * row through balAFTS.
 */
#include "VornBALAFTS.h"

#include "VornBALPassos.h"

#include <algorithm>

using namespace VornTexto;

TPeso InterpretarAFTS(QByteArrayView resposta, char separador) {
    if (resposta.isEmpty()) return CampoIlegivel;
    // The field is at most seven bytes: reversed on the stack.
    const QByteArrayView campo = VornPassos::CampoBytes2a8(resposta);
    char invertido[7];
    std::reverse_copy(campo.begin(), campo.end(), invertido);
    // The view takes the field's own length, since trimming can leave fewer than seven bytes and
    // the rest of the buffer is never set: "05.21" becomes "12.50".
    const QByteArrayView texto(invertido, campo.size());
    if (const auto peso = ConverterDecimal(texto, separador, TMarcas::TambemPontoEVirgula)) return {*peso};
    return CodigoDoTexto(texto, separador, TMarcas::TambemPontoEVirgula);
}

bool FormatoAFTS(QByteArrayView resposta) {
    return VornPassos::FormatoBytes2a8(resposta);
}

TVornBALAFTS::TVornBALAFTS(QObject* AOwner) : TVornBALClass(AOwner, balAFTS) {}
