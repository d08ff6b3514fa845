// Lider streams: frames SOH ... status STX cut anywhere, several per read.  The
// interpretation never raises; the last-occurrence search agrees with a plain scan.
#include "Fuzz.h"
#include "VornBALLider.h"

namespace {
char Dobrar(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
// The last 1-based position where `procurado` matches `texto`, ASCII letters folded.
int UltimaPorVarredura(const QByteArray& procurado, const QByteArray& texto) {
    if (procurado.isEmpty()) return 0;
    for (qsizetype i = texto.size() - procurado.size(); i >= 0; --i) {
        qsizetype k = 0;
        while (k < procurado.size() && Dobrar(texto[i + k]) == Dobrar(procurado[k]))
            ++k;
        if (k == procurado.size()) return int(i) + 1;
    }
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    TEntrada e(dados, tamanho);
    const char separador = e.Separador();
    const uint8_t tamanhoProcurado = e.Byte() % 4;
    const QByteArray resposta = e.Resto();
    const TResultado r = Interpretar([&] { return InterpretarLider(resposta, separador); }, false);
    EXIGIR(r == Interpretar([&] { return InterpretarLider(resposta, OutroSeparador(separador)); }, false));
    // A frame whose status is neither E nor I reads as 0, an unstable one as -1.
    if (resposta.isEmpty()) EXIGIR(r.peso == 0);
    const QByteArray procurado = resposta.left(tamanhoProcurado);
    for (const QByteArray& p : {QByteArray("E\x02"), QByteArray("I\x02"), procurado})
        EXIGIR(UltimaPosicaoTexto(p, resposta) == UltimaPorVarredura(p, resposta));
    return 0;
}
