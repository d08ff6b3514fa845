#include "VornBALAFTS.h"

#include "VornBALPassos.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <algorithm>

using namespace VornTexto;

double InterpretarAFTS(const QByteArray& resposta, char separador) {
    if (resposta.isEmpty()) return 0;
    QByteArray campo = VornPassos::CampoBytes2a8(resposta);
    std::reverse(campo.begin(), campo.end());
    campo = TrocarSeparadores(campo, separador);
    if (const auto peso = ConverterDecimal(campo, separador)) return *peso;
    return CodigoDoTexto(campo);
}

TVornBALAFTS::TVornBALAFTS(QObject* AOwner) : TVornBALClass(AOwner, balAFTS) {}

double TVornBALAFTS::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarAFTS(aResposta, SeparadorDecimal());
}
