#include "VornBALDigitron.h"
#include "VornErros.h"

#include <gtest/gtest.h>

namespace {
struct CasoCampo {
    const char* hex;
    double peso;
    const char* texto;
};

const CasoCampo kRespostas[] = {
    {"78303031323530", 12.5, "x001250: hundredths"},
    {"78303031322e3530", 12.5, "x0012.50"},
    {"78303031322c3530", 12.5, "x0012,50"},
    {"782d303030313030", -1, "x-000100: a negative weight that equals the unstable code"},
    {"782b35", 0.05, "x+5"},
    {"7820203132333435363738", 123.45, "only bytes 2 to 8"},
    {"0230303132353003", 12.5, "STX 001250 ETX"},
    {"7849", -1, "xI"},
    {"784e", -2, "xN"},
    {"7853", -10, "xS"},
    {"7841", 0, "xA"},
    {"78312032", 0, "blank inside the number"},
    {"78312c3233342e35", 0, "x1,234.5: two decimal marks"},
    {"", 0, "empty reply"},
};
} // namespace

TEST(DigitronInterpretation, BytesTwoToEightUnderBothSeparators) {
    for (const char separador : {'.', ','}) {
        for (const auto& c : kRespostas)
            EXPECT_DOUBLE_EQ(InterpretarDigitron(QByteArray::fromHex(c.hex), separador), c.peso)
                << c.texto << " (separator " << separador << ")";
        EXPECT_THROW(InterpretarDigitron(QByteArray::fromHex("78"), separador), EVornErro);
        EXPECT_THROW(InterpretarDigitron(QByteArray::fromHex("7820202020202020"), separador), EVornErro);
    }
}
