#include "VornBALMuller.h"

#include "VornBALCampoPeso.h"
#include "VornUtil.h"

double InterpretarMuller(const QByteArray& resposta, char separador) {
    return InterpretarCampoMais(resposta, separador, TCampoSemETX::ApenasDigitos);
}

TVornBALMuller::TVornBALMuller(QObject* AOwner) : TVornBALClass(AOwner, balMuller) {}

double TVornBALMuller::LePeso(int MillisecTimeOut) {
    return EsperarPesoEstavel(MillisecTimeOut, true);
}

double TVornBALMuller::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarMuller(aResposta, SeparadorDecimal());
}
