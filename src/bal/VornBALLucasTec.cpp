#include "VornBALLucasTec.h"

#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

namespace {
// The number standing before `Unidade`: the last blank-separated word of the text
// ahead of the marker, the blank included.  A bare number with no word before it
// has no blank and reads as 0, as does anything that does not convert.  The text
// is the part of `resposta` from position `inicio` on; it is searched in place, and
// only the number itself is copied, for its conversion.
double ExtrairValorUnidade(QByteArrayView Unidade, const QByteArray& resposta, int inicio, char separador) {
    const int marcador = PosicaoSemCaixa(Unidade, resposta, inicio);
    if (marcador == 0) return 0;
    const QByteArrayView antes = ApararVista(QByteArrayView(resposta).sliced(inicio - 1, marcador - inicio));
    const qsizetype branco = antes.lastIndexOf(' ');
    if (branco < 0) return 0;
    const QByteArray numero = TrocarSeparadores(antes.sliced(branco).toByteArray(), separador);
    return ConverterPeso(numero, separador, 1000).value_or(0);
}
} // namespace

double InterpretarLucasTec(const QByteArray& resposta, char separador) {
    if (resposta.isEmpty()) return 0;
    // The text starts after the first STX, or at the start of a line without one.
    const int inicio = Posicao(VornControle::STX, resposta) + 1;
    if (Posicao("kg B ", resposta, inicio) == 0) return 0;
    const double liquido = ExtrairValorUnidade("kg L", resposta, inicio, separador);
    const double tara = ExtrairValorUnidade("kg T", resposta, inicio, separador);
    const double bruto = ExtrairValorUnidade("kg B", resposta, inicio, separador);
    if (tara > bruto) return VornCodigo::Negativo;
    return liquido > 0 ? liquido : bruto;
}

TVornBALLucasTec::TVornBALLucasTec(QObject* AOwner) : TVornBALClass(AOwner, balLucasTec) {
    fpSeparadorResultado = " , Resposta: ";
    // The message stands where the reply would, for the log and for OnLePeso.
    fpMensagemComoResposta = true;
}

double TVornBALLucasTec::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarLucasTec(aResposta, SeparadorDecimal());
}

// The first line may be the tail of an older reading; it takes no part.
double TVornBALLucasTec::LerPeso(int MillisecTimeOut) {
    return LerLinhas(MillisecTimeOut, 4, 3);
}
