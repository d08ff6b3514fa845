// The generic interpretation with positions taken from the input: negative, zero,
// inside the reply or far past it.  Only EVornErro escapes, and only for an empty field.
#include "Fuzz.h"
#include "VornBALClass.h"

namespace {
// The field as the copy rule gives it, written out on its own: a start below 1 counts
// as 1, nothing past the end or for a length below 1; then bytes 0 to 32 trimmed.
QByteArray CampoAparado(const QByteArray& r, int posIni, int posFim) {
    const qsizetype inicio = posIni < 1 ? 0 : posIni - 1;
    if (posFim < 1 || inicio >= r.size()) return {};
    QByteArray campo = r.mid(inicio, posFim);
    while (!campo.isEmpty() && uint8_t(campo.front()) <= 32)
        campo.remove(0, 1);
    while (!campo.isEmpty() && uint8_t(campo.back()) <= 32)
        campo.chop(1);
    return campo;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    TEntrada e(dados, tamanho);
    const char separador = e.Separador();
    const int posIni = e.Posicao();
    const int posFim = e.Posicao();
    const QByteArray resposta = e.Resto();
    const auto ler = [&](char s) {
        return Interpretar([&] { return InterpretarGenerico(resposta, posIni, posFim, s); }, true);
    };
    const TResultado r = ler(separador);
    EXIGIR(r == ler(OutroSeparador(separador)));
    // No reply or no positions: nothing is read, and nothing fails.
    if (resposta.isEmpty() || (posIni == 0 && posFim == 0)) EXIGIR(!r.falhou && r.peso == 0);
    // It fails exactly when the field (the copy rule, then trimmed) is empty.
    else
        EXIGIR(r.falhou == CampoAparado(resposta, posIni, posFim).isEmpty());
    return 0;
}
