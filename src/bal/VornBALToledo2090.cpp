#include "VornBALToledo2090.h"

#include "VornCodigos.h"
#include "VornErros.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <optional>

using namespace VornTexto;
using VornControle::CR;
using VornControle::LF;
using VornControle::NUL;
using VornControle::STX;

namespace {
// Line `n` (1-based) of a packet: CR, LF and the pair CR LF each end a line, a break
// at the very end starts no further line, and a NUL ends the text.
std::optional<QByteArray> Linha(const QByteArray& pacote, int n) {
    const qsizetype nul = pacote.indexOf(NUL);
    const qsizetype tamanho = nul < 0 ? pacote.size() : nul;
    qsizetype inicio = 0;
    for (int linha = 1; inicio < tamanho; ++linha) {
        qsizetype fim = inicio;
        while (fim < tamanho && pacote[fim] != CR && pacote[fim] != LF)
            ++fim;
        if (linha == n) return pacote.mid(inicio, fim - inicio);
        inicio = fim + 1;
        if (fim + 1 < tamanho && pacote[fim] == CR && pacote[fim + 1] == LF) ++inicio;
    }
    return std::nullopt;
}

char Minuscula(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
} // namespace

double InterpretarToledo2090(const QByteArray& pacote, char separador) {
    if (pacote.isEmpty()) return 0;
    const auto linha = Linha(pacote, 2);
    if (!linha) throw EVornErro(QStringLiteral("Resposta sem a linha 2"));
    const int tamanho = int(linha->size());
    if ((tamanho != 16 && tamanho != 17) || ((*linha)[0] != STX && (*linha)[1] != STX)) return 0;
    const auto peso = ConverterPeso(TrocarSeparadores(Copiar(*linha, 5, 7), separador), separador,
                                    tamanho == 16 ? 1000 : 100);
    if (!peso) return 0;
    switch (Minuscula((*linha)[2])) {
    case 'r':
        return -*peso;
    case 's':
        return VornCodigo::Sobrepeso;
    default:
        return *peso;
    }
}

TVornBALToledo2090::TVornBALToledo2090(QObject* AOwner) : TVornBALClass(AOwner, balToledo2090) {}

double TVornBALToledo2090::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarToledo2090(aResposta, SeparadorDecimal());
}
