// Toledo replies (layouts A, B, C, Eth) from a fresh state: the state stays one of the
// known layouts and divisors, and a layout Eth cut is a piece of the reply.
#include "Fuzz.h"
#include "VornBALToledo.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    TEntrada e(dados, tamanho);
    const char separador = e.Separador();
    const QByteArray resposta = e.Resto();
    const auto ler = [&](char s, TEstadoModelo& estado, QByteArray& corte) {
        return Interpretar([&] { return InterpretarToledo(resposta, s, estado, &corte); }, true);
    };
    TEstadoModelo estado, outroEstado;
    QByteArray corte = resposta, outroCorte = resposta;
    const TResultado r = ler(separador, estado, corte);
    EXIGIR(r == ler(OutroSeparador(separador), outroEstado, outroCorte));
    EXIGIR(estado.Protocolo == outroEstado.Protocolo && estado.Decimais == outroEstado.Decimais);
    EXIGIR(estado.Decimais == 1000 || estado.Decimais == 100);
    static const QByteArray nomes[] = {"N\xE3o Definido", "Protocolo A", "Protocolo B", "Protocolo C",
                                       "Protocolo Eth"};
    EXIGIR(std::find(std::begin(nomes), std::end(nomes), estado.Protocolo) != std::end(nomes));
    if (corte != resposta) {
        EXIGIR(estado.Protocolo == "Protocolo Eth");
        EXIGIR(resposta.contains(corte));
    }
    if (resposta.isEmpty()) EXIGIR(!r.falhou && r.peso == 0);
    return 0;
}
