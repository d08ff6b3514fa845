#include "VornBALLucasTec.h"

#include "VornCodigos.h"
#include "VornUtil.h"

using namespace VornTexto;

namespace {
// The number standing before `Unidade`: the last blank-separated word of the text
// ahead of the marker, the blank included.  A bare number with no word before it
// has no blank and reads as 0, as does anything that does not convert.  The text
// is the part of `resposta` from position `inicio` on, searched in place.
double ExtrairValorUnidade(QByteArrayView Unidade, QByteArrayView resposta, int inicio, char separador) {
    const int marcador = PosicaoSemCaixa(Unidade, resposta, inicio);
    if (marcador == 0) return 0;
    const QByteArrayView antes = Aparar(resposta.sliced(inicio - 1, marcador - inicio));
    const int branco = UltimaPosicao(" ", antes);
    if (branco == 0) return 0;
    return ConverterPeso(antes.sliced(branco - 1), separador, 1000, TMarcas::TambemPontoEVirgula).value_or(0);
}
} // namespace

TPeso InterpretarLucasTec(QByteArrayView resposta, char separador) {
    if (resposta.isEmpty()) return {0};
    // The text starts after the first STX, or at the start of a line without one.
    const int inicio = Posicao(VornControle::STX, resposta) + 1;
    if (Posicao("kg B ", resposta, inicio) == 0) return {0};
    const double liquido = ExtrairValorUnidade("kg L", resposta, inicio, separador);
    const double tara = ExtrairValorUnidade("kg T", resposta, inicio, separador);
    const double bruto = ExtrairValorUnidade("kg B", resposta, inicio, separador);
    if (tara > bruto) return {VornCodigo::Negativo};
    return {liquido > 0 ? liquido : bruto};
}

TVornBALLucasTec::TVornBALLucasTec(QObject* AOwner) : TVornBALClass(AOwner, balLucasTec) {
    fpSeparadorResultado = " , Resposta: ";
    // The message stands where the reply would, for the log and for OnLePeso.
    fpMensagemComoResposta = true;
}
