// Several replies through one Toledo or Magellan state, as one model object reads
// them over its life: the divisor only ever goes from 1000 to 100, and the layout
// name stays one of the known ones.
#include "Fuzz.h"
#include "VornBALMagellan.h"
#include "VornBALToledo.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    TEntrada e(dados, tamanho);
    const bool toledo = e.Byte() & 1;
    const char separador = e.Separador();
    TEstadoModelo estadoToledo;
    TEstadoModelo estadoMagellan;
    static const QByteArray nomes[] = {"N\xE3o Definido", "Protocolo A", "Protocolo B", "Protocolo C",
                                       "Protocolo Eth"};
    int decimaisAntes = 1000;
    while (const auto resposta = e.Proxima()) {
        if (toledo) {
            QByteArray corte;
            Interpretar([&] { return InterpretarToledo(*resposta, separador, estadoToledo, &corte); }, true);
            EXIGIR(std::find(std::begin(nomes), std::end(nomes), estadoToledo.Protocolo) != std::end(nomes));
            EXIGIR(estadoToledo.Decimais == 1000 || estadoToledo.Decimais == 100);
            EXIGIR(decimaisAntes == 1000 || estadoToledo.Decimais == 100);
            decimaisAntes = estadoToledo.Decimais;
        } else {
            Interpretar([&] { return InterpretarMagellan(*resposta, separador, estadoMagellan); }, false);
            EXIGIR(estadoMagellan.Decimais == 1000 || estadoMagellan.Decimais == 100);
            EXIGIR(decimaisAntes == 1000 || estadoMagellan.Decimais == 100);
            decimaisAntes = estadoMagellan.Decimais;
        }
    }
    return 0;
}
