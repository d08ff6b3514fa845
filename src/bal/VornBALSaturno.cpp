#include "VornBALSaturno.h"

#include "VornBALPassos.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace VornTexto;

TPeso InterpretarSaturno(QByteArrayView resposta, char separador) {
    if (resposta.isEmpty()) return CampoIlegivel;
    QByteArrayView texto = resposta;
    int corte = PosicaoSemCaixa("E", resposta);
    if (corte == 0) corte = PosicaoSemCaixa("O", resposta);
    QVarLengthArray<char, 64> digitos;
    if (corte > 0) {
        // Digits sent with the high bit set (B0h..B9h) read as their plain digits.
        const QByteArrayView antes = Copiar(resposta, 1, corte - 1);
        digitos.resize(antes.size());
        std::transform(antes.begin(), antes.end(), digitos.begin(), [](char c) {
            const unsigned char b = static_cast<unsigned char>(c);
            return (b >= 0xB0 && b <= 0xB9) ? char(b - 0x80) : c;
        });
        texto = QByteArrayView(digitos.data(), digitos.size());
    }
    if (texto.isEmpty()) return CampoIlegivel;
    // Only the system's own decimal mark reads; the scale is set up to match it.
    if (const auto peso = ConverterDecimal(texto, separador)) return {*peso};
    return PesoDaLetra(texto.front());
}

bool FormatoSaturno(QByteArrayView r) {
    int corte = PosicaoSemCaixa("E", r);
    if (!corte) corte = PosicaoSemCaixa("O", r);
    return corte > 1 && VornPassos::SemControle(r.first(corte - 1)) &&
           VornPassos::SoControle(CopiarDesde(r, corte + 1));
}

TVornBALSaturno::TVornBALSaturno(QObject* AOwner) : TVornBALClass(AOwner, balSaturno) {}
