// Toledo 2090 packets: line breaks, NUL cuts, status letters; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALToledo2090.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarToledo2090(r, s); }, true, true);
}
