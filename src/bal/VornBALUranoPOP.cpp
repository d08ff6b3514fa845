#include "VornBALUranoPOP.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"

using namespace VornTexto;

TPeso InterpretarUranoPOP(QByteArrayView resposta, char separador) {
    // The text "PESO L: 1,250kg" fills 15 of these 16 bytes.
    const QByteArrayView texto = Copiar(resposta, Posicao("PESO L:", resposta), 16);
    const QByteArrayView peso = VornPassos::PecaAteUnidade(texto, Posicao(':', texto));
    if (peso.isEmpty()) return CampoIlegivel;
    return VornPassos::PassoNumero(peso, separador, "IN");
}

bool FormatoUranoPOP(QByteArrayView r) {
    const int f = Posicao("PESO L:", r);
    const int g = f ? Posicao('g', Copiar(r, f, 16)) : 0;
    // g counts within the window: with f = 1 and g = 15, the check starts at byte 16.
    return g && VornPassos::SoControle(CopiarDesde(r, f + g));
}

TVornBALUranoPOP::TVornBALUranoPOP(QObject* AOwner) : TVornBALClass(AOwner, balUranoPOP) {}

double TVornBALUranoPOP::LePeso(int MillisecTimeOut) {
    // This scale is asked only once, and needs its row's pause to answer.
    fpUltimoPesoLido = VornCodigo::Instavel;
    SolicitarPeso();
    Pausar(fpFicha.PausaMs);
    LeSerial(MillisecTimeOut);
    return fpUltimoPesoLido;
}
