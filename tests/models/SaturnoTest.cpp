#include "VornBALSaturno.h"

#include <gtest/gtest.h>

namespace {
struct CasoSaturno {
    const char* hex;
    double comPonto;   // system separator "."
    double comVirgula; // system separator ","
    const char* texto;
};

const CasoSaturno kRespostas[] = {
    {"b0b0b12eb2b5b0450d0a", 1.25, 0, "high-bit digits 001.250 E CR LF: the point is not replaced"},
    {"3030312c32353065", 0, 1.25, "001,250e: lower-case e cuts"},
    {"312e3565", 1.5, 0, "1.5e"},
    {"3030312c3235304f45", 0, 0, "001,250OE: cut at the E, the O stays and spoils the number"},
    {"35204f20332045", 0, 0, "5 O 3 E: an E anywhere wins over an earlier O"},
    {"356f", 5, 5, "5o: cut at lower-case o"},
    {"b54f", 5, 5, "high-bit 5 before O"},
    {"2db1b245", -12, -12, "-12E: the sign passes"},
    {"2031322045", 12, 12, "blanks around the number are accepted"},
    {"31320d45", 0, 0, "CR is no blank"},
    {"02312e3545", 0, 0, "STX ahead of the digits"},
    {"b12eb2b5", 0, 0, "no E or O: high-bit bytes are not replaced"},
    {"3132", 12, 12, "no E or O: the whole reply"},
    {"49", -1, -1, "I"},
    {"494f", -1, -1, "IO"},
    {"4e45", -2, -2, "NE"},
    {"5345", -10, -10, "SE"},
    {"53", -10, -10, "S"},
    {"453132", 0, 0, "E first: empty text"},
    {"fffe", 0, 0, "garbage"},
    {"", 0, 0, "empty"},
};
} // namespace

TEST(SaturnoInterpretation, OnlyTheSystemSeparatorReads) {
    for (const auto& c : kRespostas) {
        const QByteArray r = QByteArray::fromHex(c.hex);
        EXPECT_DOUBLE_EQ(InterpretarSaturno(r, '.'), c.comPonto) << c.texto;
        EXPECT_DOUBLE_EQ(InterpretarSaturno(r, ','), c.comVirgula) << c.texto;
    }
}
