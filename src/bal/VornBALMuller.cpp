#include "VornBALMuller.h"

#include "VornBALPassos.h"
#include "VornUtil.h"

double InterpretarMuller(const QByteArray& resposta, char separador) {
    return VornPassos::InterpretarCampoMais(resposta, separador, VornPassos::TCampoSemETX::ApenasDigitos);
}

TVornBALMuller::TVornBALMuller(QObject* AOwner) : TVornBALClass(AOwner, balMuller) {
    fpRepetirEnquantoInstavel = true;
}

double TVornBALMuller::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarMuller(aResposta, SeparadorDecimal());
}
