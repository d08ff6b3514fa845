#include "VornBALDigitron.h"

#include "VornBALPassos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

double InterpretarDigitron(const QByteArray& resposta, char separador) {
    if (resposta.isEmpty()) return 0;
    const QByteArray campo = TrocarSeparadores(VornPassos::CampoBytes2a8(resposta), separador);
    return PesoOuCodigo(campo, separador, 100);
}

TVornBALDigitron::TVornBALDigitron(QObject* AOwner) : TVornBALClass(AOwner, balDigitron) {}

double TVornBALDigitron::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarDigitron(aResposta, SeparadorDecimal());
}
