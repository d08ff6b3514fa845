#include "VornBALMagna.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

double InterpretarMagna(const QByteArray& resposta, char separador) {
    // Only a complete line counts: without LF there is nothing to read.
    const int lf = Posicao(VornControle::LF, resposta);
    const QByteArray linha = Copiar(resposta, 1, lf - 1);
    // From the blank up to the byte before the "k"; without a "k", up to the byte
    // before the last one (the CR of a CR LF ending).
    const int branco = Posicao(' ', linha);
    int k = Posicao('k', linha);
    if (!k) k = int(linha.size());
    const QByteArray peso = Copiar(linha, branco, k - branco);
    if (peso.isEmpty()) return 0;
    return VornPassos::PesoCurtoOuLongo(TrocarSeparadores(peso, separador), separador, "N");
}

TVornBALMagna::TVornBALMagna(QObject* AOwner) : TVornBALClass(AOwner, balMagna) {}

double TVornBALMagna::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarMagna(aResposta, SeparadorDecimal());
}
