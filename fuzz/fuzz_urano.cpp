// Urano texts: PESO, the colon, the sign place and the unit; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALUrano.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarUrano(r, s); }, true, true);
}
