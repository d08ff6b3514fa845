/*
 * Cuts the weight text out of a reply, by fixed positions above 20 bytes and between markers
 * otherwise, then converts it with the divisor kept in `estado`. Only the long path can change
 * that divisor, and later short replies are read with it. The shape test stands apart: reading
 * never calls it.
 */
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
        // Without an STX the start is 0, so the text begins at the first byte; a terminator ahead
        // of the STX leaves it empty.
        peso = VornPassos::TrechoAteTerminador(resposta, Posicao(STX, resposta), terminador, 1).Texto;
    }
    if (peso.isEmpty()) return CampoIlegivel;
    return PesoOuCodigo(peso, separador, estado.Decimais, TMarcas::TambemPonto);
}

bool FormatoMagellan(QByteArrayView r) {
    using VornPassos::SoControle;
    if (r.size() > 20)
        return r.front() == STX && r.size() >= 22 && r[21] == CR && SoControle(VornPassos::Depois(r, 21));
    const qsizetype s = r.indexOf(STX);
    const qsizetype e = r.indexOf(r.contains(ETX) ? ETX : CR);
    return s >= 0 && e > s && SoControle(r.first(s)) && VornPassos::SemControle(r.sliced(s + 1, e - s - 1)) &&
           SoControle(VornPassos::Depois(r, e));
}

TVornBALMagellan::TVornBALMagellan(QObject* AOwner) : TVornBALClass(AOwner, balMagellan) {}
