// Log translation of arbitrary bytes: every output character is printable ASCII.
#include "VornUtil.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QString saida = TraduzirNaoImprimiveis(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    for (QChar c : saida)
        if (c.unicode() < 32 || c.unicode() > 126) std::abort();
    return 0;
}
