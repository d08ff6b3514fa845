#include "VornBALUrano.h"

#include "VornBALPassos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

double InterpretarUrano(const QByteArray& resposta, char separador) {
    int doisPontos = Posicao(':', resposta);
    if (!doisPontos) doisPontos = Posicao("N0", resposta);
    // Before the first byte, the copy rule looks at the first byte itself.
    QByteArray texto = resposta;
    if (Copiar(resposta, Posicao("PESO", resposta) - 2, 1) == " ")
        texto = "I";
    else if (Copiar(resposta, doisPontos + 1, 1) == "-")
        texto = "N";
    const QByteArray peso = VornPassos::PecaAteUnidade(texto, doisPontos);
    if (peso.isEmpty()) return 0;
    return VornPassos::PassoNumero(peso, separador, "IN");
}

TVornBALUrano::TVornBALUrano(QObject* AOwner) : TVornBALClass(AOwner, balUrano) {
    fpRepetirEnquantoInstavel = true;
}

double TVornBALUrano::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarUrano(aResposta, SeparadorDecimal());
}
