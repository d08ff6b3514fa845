#include "VornBALLucasTec.h"

#include "VornCodigos.h"
#include "VornUtil.h"

using namespace VornTexto;

namespace {
// Where the units stand: the first "kg L", "kg T" and "kg B" (letters in either
// case) from `inicio` on, 0 for a unit the line lacks; and whether the line holds
// the gross as "kg B " exactly, without which it gives no weight.
struct TUnidades {
    int liquido = 0, tara = 0, bruto = 0;
    bool brutoExato = false;
};

// The markers differ only in their last letter, so one pass over the line finds
// them all: each "kg " in either case, then the letter after it.  A blank folds to
// nothing else, so a place without one third is passed before the folded compare.
TUnidades AcharUnidades(QByteArrayView resposta, int inicio) {
    TUnidades u;
    for (qsizetype i = inicio - 1; i + 4 <= resposta.size(); ++i) {
        if (resposta[i + 2] != ' ' || !IgualSemCaixa(resposta.sliced(i, 3), "kg ")) continue;
        int* unidade = nullptr;
        switch (Dobrar(resposta[i + 3])) {
        case 'L':
            unidade = &u.liquido;
            break;
        case 'T':
            unidade = &u.tara;
            break;
        case 'B':
            unidade = &u.bruto;
            u.brutoExato = u.brutoExato || resposta.sliced(i).startsWith(MarcaLucasTec);
            break;
        }
        if (unidade && *unidade == 0) *unidade = int(i) + 1;
        if (u.liquido && u.tara && u.brutoExato) break;
    }
    return u;
}

// The number standing before the unit at `marcador`: the last blank-separated word
// of the text from `inicio` up to the unit, the blank included.  A bare number with
// no word before it has no blank and gives none, as does anything that does not
// convert, and a unit the line lacks.
std::optional<double> ValorAntes(int marcador, QByteArrayView resposta, int inicio, char separador) {
    if (marcador == 0) return std::nullopt;
    const QByteArrayView antes = Aparar(resposta.sliced(inicio - 1, marcador - inicio));
    const int branco = UltimaPosicao(' ', antes);
    if (branco == 0) return std::nullopt;
    return ConverterPeso(antes.sliced(branco - 1), separador, 1000, TMarcas::TambemPontoEVirgula);
}
} // namespace

TPeso InterpretarLucasTec(QByteArrayView resposta, char separador) {
    if (resposta.isEmpty()) return CampoIlegivel;
    // The text starts after the first STX, or at the start of a line without one.
    const int inicio = Posicao(VornControle::STX, resposta) + 1;
    const TUnidades u = AcharUnidades(resposta, inicio);
    if (!u.brutoExato) return CampoIlegivel;
    // A value that does not read counts as 0; a weight that rests on a gross that
    // did not read is no weight read.
    const double liquido = ValorAntes(u.liquido, resposta, inicio, separador).value_or(0);
    const double tara = ValorAntes(u.tara, resposta, inicio, separador).value_or(0);
    const auto bruto = ValorAntes(u.bruto, resposta, inicio, separador);
    if (tara > bruto.value_or(0)) return {VornCodigo::Negativo};
    if (liquido > 0) return {liquido};
    return bruto ? TPeso{*bruto} : CampoIlegivel;
}

TVornBALLucasTec::TVornBALLucasTec(QObject* AOwner) : TVornBALClass(AOwner, balLucasTec) {}
