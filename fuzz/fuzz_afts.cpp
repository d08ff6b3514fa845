// AFTS: bytes 2 to 8 read backwards; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALAFTS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarAFTS(r, s); }, true, true);
}
