#include "VornBALRinnert.h"

#include "VornBALCampoPeso.h"
#include "VornUtil.h"

double InterpretarRinnert(const QByteArray& resposta, char separador) {
    return InterpretarCampoMais(resposta, separador, TCampoSemETX::Inalterado);
}

TVornBALRinnert::TVornBALRinnert(QObject* AOwner) : TVornBALClass(AOwner, balRinnert) {}

double TVornBALRinnert::LePeso(int MillisecTimeOut) {
    return EsperarPesoEstavel(MillisecTimeOut, true);
}

double TVornBALRinnert::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarRinnert(aResposta, SeparadorDecimal());
}
