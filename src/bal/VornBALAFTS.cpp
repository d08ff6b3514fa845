#include "VornBALAFTS.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"

#include <algorithm>

using namespace VornTexto;

TPeso InterpretarAFTS(QByteArrayView resposta, char separador) {
    if (resposta.isEmpty()) return CampoIlegivel;
    // The field is at most seven bytes: reversed on the stack.
    const QByteArrayView campo = VornPassos::CampoBytes2a8(resposta);
    char invertido[7];
    std::reverse_copy(campo.begin(), campo.end(), invertido);
    const QByteArrayView texto(invertido, campo.size());
    if (const auto peso = ConverterDecimal(texto, separador, TMarcas::TambemPontoEVirgula)) {
        // The sign byte after the field: a weight below zero, which this model reports
        // as the code of one.
        if (*peso > 0 && resposta.size() > 8 && resposta[8] == '-') return {double(VornCodigo::Negativo)};
        return {*peso};
    }
    return CodigoDoTexto(texto, separador, TMarcas::TambemPontoEVirgula);
}

bool FormatoAFTS(QByteArrayView resposta) {
    // One sign byte, "0" or "-", may follow the seven of the weight.
    if (resposta.size() > 8 && (resposta[8] == '0' || resposta[8] == '-'))
        return VornPassos::FormatoBytes2a8(resposta.first(8)) && VornPassos::SoControle(resposta.sliced(9));
    return VornPassos::FormatoBytes2a8(resposta);
}

TVornBALAFTS::TVornBALAFTS(QObject* AOwner) : TVornBALClass(AOwner, balAFTS) {}
