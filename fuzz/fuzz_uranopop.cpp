// Urano POP texts: "PESO L:" and the 16-byte window; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALUranoPOP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarUranoPOP(r, s); }, true, true);
}
