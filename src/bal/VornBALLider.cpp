#include "VornBALLider.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace VornTexto;
using VornControle::SOH;
using VornControle::STX;

int UltimaPosicaoTexto(QByteArrayView procurado, QByteArrayView texto) {
    // Every start from the last possible one down to 1: the first match is the last.
    const qsizetype n = procurado.size();
    if (n == 0) return 0;
    for (qsizetype i = texto.size() - n; i >= 0; --i) {
        if (IgualSemCaixa(texto.sliced(i, n), procurado)) return int(i) + 1;
    }
    return 0;
}

TPeso InterpretarLider(QByteArrayView resposta, char separador) {
    if (resposta.isEmpty()) return CampoIlegivel;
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
    if (texto.isEmpty()) return CampoIlegivel;
    const char status = texto.back();
    if (status != 'E' && status != 'I') return CampoIlegivel;
    if (status == 'I') return {VornCodigo::Instavel};
    // The weight's blanks read as zeros: the text is copied, on the stack.
    const QByteArrayView peso = texto.chopped(1);
    QVarLengthArray<char, 64> digitos(peso.size());
    std::replace_copy(peso.begin(), peso.end(), digitos.begin(), ' ', '0');
    if (const auto valor = ConverterDecimal(QByteArrayView(digitos.data(), digitos.size()), separador,
                                            TMarcas::TambemPontoEVirgula))
        return {*valor};
    return CampoIlegivel;
}

bool FormatoLider(QByteArrayView r) {
    int letra = UltimaPosicaoTexto("E\x02", r);
    if (!letra) letra = UltimaPosicaoTexto("I\x02", r);
    const qsizetype soh = letra > 1 ? r.lastIndexOf(SOH, letra - 2) : -1;
    return soh >= 0 && VornPassos::SemControle(r.sliced(soh + 1, letra - 2 - soh));
}

TVornBALLider::TVornBALLider(QObject* AOwner) : TVornBALClass(AOwner, balLider) {}
