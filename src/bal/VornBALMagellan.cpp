#include "VornBALMagellan.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;
using VornControle::CR;
using VornControle::ETX;
using VornControle::STX;

namespace {
// The long frame sits at fixed positions, wherever its STX is.
QByteArray InterpretarRespostaLonga(const QByteArray& resposta, TEstadoModelo& estado) {
    return VornPassos::LerQuadroLongo(resposta, 3, estado.Decimais);
}

// Short frames: from the first STX to the first terminator of the whole reply.
QByteArray InterpretarRespostaCurta(const QByteArray& resposta, char terminador) {
    return VornPassos::TrechoAteTerminador(resposta, Posicao(STX, resposta), terminador, 1).Texto;
}
} // namespace

double InterpretarMagellan(const QByteArray& resposta, char separador, TEstadoModelo& estado) {
    QByteArray peso;
    if (resposta.size() > 20)
        peso = InterpretarRespostaLonga(resposta, estado);
    else
        peso = InterpretarRespostaCurta(resposta, resposta.contains(ETX) ? ETX : CR);
    if (peso.isEmpty()) return 0;
    peso.replace('.', separador);
    return PesoOuCodigo(peso, separador, estado.Decimais);
}

TVornBALMagellan::TVornBALMagellan(QObject* AOwner) : TVornBALClass(AOwner, balMagellan) {}

double TVornBALMagellan::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarMagellan(aResposta, SeparadorDecimal(), fpEstado);
}
