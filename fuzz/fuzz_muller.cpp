// Muller: the field after "+", reduced to digits without ETX; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALMuller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarMuller(r, s); }, true, true);
}
