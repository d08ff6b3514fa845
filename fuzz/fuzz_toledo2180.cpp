// Toledo 2180 lines: the backquote and the inserted point; never raises.
#include "Fuzz.h"
#include "VornBALToledo2180.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarToledo2180(r, s); }, false, true);
}
