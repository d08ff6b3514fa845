#include "VornBALMagellan.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"

using namespace VornTexto;
using VornControle::CR;
using VornControle::ETX;
using VornControle::STX;

TPeso InterpretarMagellan(QByteArrayView resposta, char separador, TEstadoModelo& estado) {
    QByteArrayView peso;
    if (resposta.size() > 20) {
        // The long frame sits at fixed positions, wherever its STX is.
        peso = VornPassos::LerQuadroLongo(resposta, 3, estado.Decimais);
    } else {
        // Short frames: from the first STX to the first terminator of the whole reply.
        const char terminador = resposta.contains(ETX) ? ETX : CR;
        peso = VornPassos::TrechoAteTerminador(resposta, Posicao(STX, resposta), terminador, 1).Texto;
    }
    if (peso.isEmpty()) return {0};
    return PesoOuCodigo(peso, separador, estado.Decimais, TMarcas::TambemPonto);
}

TVornBALMagellan::TVornBALMagellan(QObject* AOwner) : TVornBALClass(AOwner, balMagellan) {}
