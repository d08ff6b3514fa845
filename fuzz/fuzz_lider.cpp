// Lider streams: frames SOH ... status STX cut anywhere, several per read.  The
// interpretation never raises; the last-occurrence search (from the end) agrees with
// the last of the forward matches.
#include "Fuzz.h"
#include "VornBALLider.h"
#include "VornTexto.h"

namespace {
// The last 1-based position where `procurado` matches `texto`, ASCII letters folded:
// the forward search repeated one byte after each find.
int UltimaPorVarredura(const QByteArray& procurado, const QByteArray& texto) {
    int ultima = 0;
    for (int p = VornTexto::PosicaoSemCaixa(procurado, texto); p > 0;
         p = VornTexto::PosicaoSemCaixa(procurado, texto, p + 1))
        ultima = p;
    return ultima;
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
