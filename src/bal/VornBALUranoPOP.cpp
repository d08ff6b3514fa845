#include "VornBALUranoPOP.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"

using namespace VornTexto;

TPeso InterpretarUranoPOP(QByteArrayView resposta, char separador) {
    const QByteArrayView texto = Copiar(resposta, Posicao("PESO L:", resposta), 16);
    const QByteArrayView peso = VornPassos::PecaAteUnidade(texto, Posicao(':', texto));
    if (peso.isEmpty()) return {0};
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
