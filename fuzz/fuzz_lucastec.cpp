// LucasTec lines: net, tare and gross before their units; never raises.
#include "Fuzz.h"
#include "VornBALLucasTec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarLucasTec(r, s); }, false, true);
}
