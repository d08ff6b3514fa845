#include "VornBALUrano.h"

#include "VornBALPassos.h"

using namespace VornTexto;

TPeso InterpretarUrano(QByteArrayView resposta, char separador) {
    int doisPontos = Posicao(':', resposta);
    if (!doisPontos) doisPontos = Posicao("N0", resposta);
    // Before the first byte, the copy rule looks at the first byte itself.
    QByteArrayView texto = resposta;
    // The blank is tested before the sign, so a reply that is both unstable and negative counts as
    // unstable.
    if (Copiar(resposta, Posicao("PESO", resposta) - 2, 1) == QByteArrayView(" "))
        texto = "I";
    else if (Copiar(resposta, doisPontos + 1, 1) == QByteArrayView("-"))
        texto = "N";
    const QByteArrayView peso = VornPassos::PecaAteUnidade(texto, doisPontos);
    if (peso.isEmpty()) return CampoIlegivel;
    return VornPassos::PassoNumero(peso, separador, "IN");
}

bool FormatoUrano(QByteArrayView r) {
    const int peso = Posicao("PESO", r);
    if (!peso) return false;
    int sinal = Posicao(':', r, peso);
    if (!sinal) sinal = Posicao("N0", r, peso);
    // Each search starts where the one before matched, so a colon ahead of "PESO" does not count.
    const int kg = sinal ? Posicao("kg", r, sinal) : 0;
    return kg && VornPassos::SoControle(CopiarDesde(r, kg + 2));
}

TVornBALUrano::TVornBALUrano(QObject* AOwner) : TVornBALClass(AOwner, balUrano) {}
