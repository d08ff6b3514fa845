// Magna lines: the LF, the blank and the unit's k; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALMagna.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarMagna(r, s); }, true, true);
}
