/*
 * Cuts weight texts out of replies, turns them into weights or codes, and tests frame shapes,
 * keeping nothing between calls. The cut pieces are views, so the reply must outlive them. Cutting
 * counts positions from 1, with 0 for not found; the shape tests use indexes from 0.
 */
#include "VornBALPassos.h"

#include "VornCodigos.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace VornTexto;

namespace VornPassos {

TTrecho TrechoAteTerminador(QByteArrayView resposta, int inicio, char terminador, int buscaDesde) {
    const int fim = Posicao(terminador, resposta, buscaDesde);
    // With no terminator the cut falls one past the end, so the last byte is kept: 6 bytes from
    // `inicio` 1 give bytes 2 to 6.
    const int corte = fim ? fim : int(resposta.size()) + 1;
    return {Aparar(Copiar(resposta, inicio + 1, corte - inicio - 1)), fim != 0};
}

QByteArrayView PecaAteUnidade(QByteArrayView texto, int doisPontos) {
    if (texto.size() <= 1) return texto;
    const int g = Posicao('g', texto);
    // In ": 1,250kg" the colon is at 1 and the "g" at 9, so five bytes from 3 give "1,250".
    return Copiar(texto, doisPontos + 2, g - doisPontos - 3);
}

TPeso PassoNumero(QByteArrayView texto, char separador, const char* letras) {
    return PesoOuCodigo(texto, separador, 1000, TMarcas::TambemPontoEVirgula, letras);
}

TPeso PesoCurtoOuLongo(QByteArrayView texto, char separador, const char* letras) {
    constexpr TMarcas marcas = TMarcas::TambemPontoEVirgula;
    if (texto.size() <= 10) return PesoOuCodigo(texto, separador, 1000, marcas, letras);
    // A first six of "001250" gives 1.25; the status letters count only when those six do not
    // convert.
    if (const auto gramas = ConverterDecimal(Copiar(texto, 1, 6), separador, marcas)) return {*gramas / 1000};
    return CodigoDoTexto(texto, separador, marcas, letras);
}

QByteArrayView CampoBytes2a8(QByteArrayView resposta) {
    return Aparar(Copiar(resposta, 2, 7));
}

TPeso InterpretarCampoMais(QByteArrayView resposta, char separador, TCampoSemETX semETX) {
    constexpr TMarcas marcas = TMarcas::TambemPontoEVirgula;
    QByteArrayView campo = resposta;
    if (const int mais = Posicao('+', campo)) campo = Copiar(campo, mais + 1, 7);
    // The ETX closes the field only when the reply ends within the seven bytes.
    QVarLengthArray<char, 64> digitos;
    if (campo.endsWith(VornControle::ETX)) {
        campo.chop(1);
    } else if (semETX == TCampoSemETX::ApenasDigitos) {
        std::copy_if(campo.begin(), campo.end(), std::back_inserter(digitos),
                     [](char c) { return c >= '0' && c <= '9'; });
        // `campo` now views `digitos`, which therefore has to be declared outside this branch.
        campo = QByteArrayView(digitos.data(), digitos.size());
    }
    // A field reduced to digits that had none ends here, so its letters never become a status
    // code.
    if (campo.isEmpty()) return CampoIlegivel;
    if (const auto peso = ConverterDecimal(campo, separador, marcas)) return {*peso};
    return CodigoDoTexto(campo, separador, marcas);
}

bool SoControle(QByteArrayView v) {
    return std::all_of(v.begin(), v.end(), Controle);
}

bool SemControle(QByteArrayView v) {
    return std::none_of(v.begin(), v.end(), Controle);
}

bool FormatoBytes2a8(QByteArrayView r) {
    // The length is tested first because `sliced` needs all eight bytes present.
    return r.size() >= 8 && SemControle(r.sliced(1, 7)) && SoControle(Depois(r, 7));
}

bool FormatoCampoMais(QByteArrayView r, bool soDigitos) {
    const qsizetype mais = r.indexOf('+');
    if (mais < 0 || !SoControle(r.first(mais))) return false;
    QByteArrayView campo = r.sliced(mais + 1).first(std::min<qsizetype>(7, r.size() - mais - 1));
    const QByteArrayView resto = Depois(r, mais + 7);
    if (campo.endsWith(VornControle::ETX))
        return resto.isEmpty() && !campo.chopped(1).isEmpty() && SemControle(campo.chopped(1));
    // An ETX after the seven bytes passes as one of the control bytes in `resto`.
    if (campo.size() < 7 || !SemControle(campo) || !SoControle(resto)) return false;
    // Reducing "001.250" to digits would read 1250, so a decimal mark here spoils the shape.
    return !soDigitos ||
           std::all_of(campo.begin(), campo.end(), [](char c) { return c == ' ' || Digito(c); });
}

} // namespace VornPassos
