// Magellan replies from a fresh state.  Only "." reads as the decimal separator here,
// so the two separators may differ; the interpretation never raises.
#include "Fuzz.h"
#include "VornBALMagellan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    TEntrada e(dados, tamanho);
    const char separador = e.Separador();
    const QByteArray resposta = e.Resto();
    TEstadoModelo estado;
    Interpretar([&] { return InterpretarMagellan(resposta, separador, estado); }, false);
    EXIGIR(estado.Decimais == 1000 || estado.Decimais == 100);
    // Without a "." or "," in the reply the separator cannot matter.
    if (!resposta.contains('.') && !resposta.contains(',')) {
        TEstadoModelo outro;
        const TResultado a =
            Interpretar([&] { return InterpretarMagellan(resposta, separador, outro); }, false);
        TEstadoModelo terceiro;
        const TResultado b = Interpretar(
            [&] { return InterpretarMagellan(resposta, OutroSeparador(separador), terceiro); }, false);
        EXIGIR(a == b);
    }
    return 0;
}
