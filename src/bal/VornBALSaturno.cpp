#include "VornBALSaturno.h"

#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

double InterpretarSaturno(const QByteArray& resposta, char separador) {
    if (resposta.isEmpty()) return 0;
    QByteArray texto = resposta;
    int corte = PosicaoSemCaixa("E", resposta);
    if (corte == 0) corte = PosicaoSemCaixa("O", resposta);
    if (corte > 0) {
        texto = Copiar(resposta, 1, corte - 1);
        // Digits sent with the high bit set (B0h..B9h) read as their plain digits.
        for (char& c : texto) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b >= 0xB0 && b <= 0xB9) c = char(b - 0x80);
        }
    }
    if (texto.isEmpty()) return 0;
    // Only the system's own decimal mark reads; the scale is set up to match it.
    if (const auto peso = ConverterDecimal(texto, separador)) return *peso;
    return CodigoDaLetra(texto.front());
}

TVornBALSaturno::TVornBALSaturno(QObject* AOwner) : TVornBALClass(AOwner, balSaturno) {}

double TVornBALSaturno::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarSaturno(aResposta, SeparadorDecimal());
}
