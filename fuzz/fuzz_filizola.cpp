// Filizola frames: STX/ETX dropping, short and long weight texts; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALFilizola.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarFilizola(r, s); }, true, true);
}
