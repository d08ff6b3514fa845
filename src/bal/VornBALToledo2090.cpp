#include "VornBALToledo2090.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"

#include <optional>

using namespace VornTexto;
using VornControle::CR;
using VornControle::LF;
using VornControle::NUL;
using VornControle::STX;

namespace {
// Line `n` (1-based) of a packet: CR, LF and the pair CR LF each end a line, a break
// at the very end starts no further line, and a NUL ends the text.
std::optional<QByteArrayView> Linha(QByteArrayView pacote, int n) {
    const qsizetype nul = pacote.indexOf(NUL);
    const qsizetype tamanho = nul < 0 ? pacote.size() : nul;
    qsizetype inicio = 0;
    for (int linha = 1; inicio < tamanho; ++linha) {
        qsizetype fim = inicio;
        while (fim < tamanho && pacote[fim] != CR && pacote[fim] != LF)
            ++fim;
        if (linha == n) return pacote.sliced(inicio, fim - inicio);
        inicio = fim + 1;
        if (fim + 1 < tamanho && pacote[fim] == CR && pacote[fim + 1] == LF) ++inicio;
    }
    return std::nullopt;
}

char Minuscula(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
} // namespace

TPeso InterpretarToledo2090(QByteArrayView pacote, char separador) {
    if (pacote.isEmpty()) return CampoIlegivel;
    const auto linha = Linha(pacote, 2);
    if (!linha) return {0, "Resposta sem a linha 2"};
    const int tamanho = int(linha->size());
    // The length goes first: a line between two breaks can be empty, and then bytes 0 and 1 do not
    // exist.
    if ((tamanho != 16 && tamanho != 17) || ((*linha)[0] != STX && (*linha)[1] != STX)) return CampoIlegivel;
    const auto peso = ConverterPeso(Copiar(*linha, 5, 7), separador, tamanho == 16 ? 1000 : 100,
                                    TMarcas::TambemPontoEVirgula);
    if (!peso) return CampoIlegivel;
    // The number is converted before the status is looked at, so an overload frame with an
    // unreadable weight fails instead of giving the code. Letters other than r and s leave a plain
    // weight.
    switch (Minuscula((*linha)[2])) {
    case 'r':
        return {-*peso};
    case 's':
        return {VornCodigo::Sobrepeso};
    default:
        return {*peso};
    }
}

bool FormatoToledo2090(QByteArrayView pacote) {
    if (pacote.isEmpty() || !VornPassos::Controle(pacote.back())) return false;
    for (qsizetype inicio = 0; inicio < pacote.size();) {
        qsizetype fim = inicio;
        while (fim < pacote.size() && pacote[fim] != CR && pacote[fim] != LF)
            ++fim;
        const QByteArrayView l = pacote.sliced(inicio, fim - inicio);
        if ((l.size() == 16 || l.size() == 17) && (l[0] == STX || l[1] == STX) &&
            QByteArrayView("xXrRsS").contains(l[2]))
            return true;
        // CR LF is not paired here; the empty line it leaves is dropped by the size test.
        inicio = fim + 1;
    }
    return false;
}

TVornBALToledo2090::TVornBALToledo2090(QObject* AOwner) : TVornBALClass(AOwner, balToledo2090) {}
