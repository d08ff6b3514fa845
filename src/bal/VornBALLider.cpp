#include "VornBALLider.h"

#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;
using VornControle::SOH;
using VornControle::STX;

int UltimaPosicaoTexto(QByteArrayView procurado, const QByteArray& texto) {
    // The last of the forward matches is the first match from the end.
    int ultima = 0;
    for (int p = PosicaoSemCaixa(procurado, texto); p > 0; p = PosicaoSemCaixa(procurado, texto, p + 1))
        ultima = p;
    return ultima;
}

double InterpretarLider(const QByteArray& resposta, char separador) {
    if (resposta.isEmpty()) return 0;
    // The frame is cut out of the reply as a view; only the weight is copied, to
    // turn its blanks into zeros and its marks into the separator.
    QByteArrayView texto = resposta;
    static constexpr char estavel[] = {'E', STX}, instavel[] = {'I', STX};
    int fimQuadro = UltimaPosicaoTexto(QByteArrayView(estavel, 2), resposta);
    if (fimQuadro == 0) fimQuadro = UltimaPosicaoTexto(QByteArrayView(instavel, 2), resposta);
    if (fimQuadro > 0) {
        texto = texto.first(fimQuadro + 1);
        if (const qsizetype soh = texto.lastIndexOf(SOH); soh >= 0) texto = texto.sliced(soh);
    }
    if (texto.startsWith(SOH)) texto = texto.sliced(1);
    if (texto.endsWith(STX)) texto.chop(1);
    if (texto.isEmpty()) return 0;
    const char status = texto.back();
    if (status != 'E' && status != 'I') return 0;
    if (status == 'I') return VornCodigo::Instavel;
    QByteArray peso = texto.chopped(1).toByteArray();
    peso.replace(' ', '0');
    return ConverterDecimal(TrocarSeparadores(std::move(peso), separador), separador).value_or(0);
}

// Nothing is asked and no reply line is written; LePeso reads again while the last
// frame is unstable.
TVornBALLider::TVornBALLider(QObject* AOwner) : TVornBALClass(AOwner, balLider) {
    fpLinhaResposta = TLinhaResposta::Nenhuma;
    fpSeparadorResultado = " , Resposta: ";
    fpRepetirEnquantoInstavel = true;
}

double TVornBALLider::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarLider(aResposta, SeparadorDecimal());
}
