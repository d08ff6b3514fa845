#include "VornBALRinnert.h"

#include "VornBALPassos.h"
#include "VornUtil.h"

double InterpretarRinnert(const QByteArray& resposta, char separador) {
    return VornPassos::InterpretarCampoMais(resposta, separador, VornPassos::TCampoSemETX::Inalterado);
}

TVornBALRinnert::TVornBALRinnert(QObject* AOwner) : TVornBALClass(AOwner, balRinnert) {
    fpRepetirEnquantoInstavel = true;
}

double TVornBALRinnert::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarRinnert(aResposta, SeparadorDecimal());
}
