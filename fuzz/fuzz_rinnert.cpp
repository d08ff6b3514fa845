// Rinnert: the field after "+" and its ETX; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALRinnert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarRinnert(r, s); }, true, true);
}
