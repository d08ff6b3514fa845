// Saturno: the cut at E or O and high-bit digits; never raises (the separator matters here).
#include "Fuzz.h"
#include "VornBALSaturno.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarSaturno(r, s); }, false, false);
}
