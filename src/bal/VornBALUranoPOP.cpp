#include "VornBALUranoPOP.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

double InterpretarUranoPOP(const QByteArray& resposta, char separador) {
    const QByteArray texto = Copiar(resposta, Posicao("PESO L:", resposta), 16);
    const QByteArray peso = VornPassos::PecaAteUnidade(texto, Posicao(':', texto));
    if (peso.isEmpty()) return 0;
    return VornPassos::PassoNumero(peso, separador, "IN");
}

TVornBALUranoPOP::TVornBALUranoPOP(QObject* AOwner) : TVornBALClass(AOwner, balUranoPOP) {}

double TVornBALUranoPOP::LePeso(int MillisecTimeOut) {
    // This scale needs 600 ms to answer, and is asked only once.
    fpUltimoPesoLido = VornCodigo::Instavel;
    SolicitarPeso();
    Pausar(600);
    LeSerial(MillisecTimeOut);
    return fpUltimoPesoLido;
}

double TVornBALUranoPOP::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarUranoPOP(aResposta, SeparadorDecimal());
}
