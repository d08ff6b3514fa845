// Digitron: bytes 2 to 8, hundredths without a mark; only EVornErro escapes.
#include "Fuzz.h"
#include "VornBALDigitron.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    return ConferirModelo(
        dados, tamanho, [](const QByteArray& r, char s) { return InterpretarDigitron(r, s); }, true, true);
}
