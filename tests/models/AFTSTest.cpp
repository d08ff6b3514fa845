#include "VornBALAFTS.h"
#include "VornErros.h"

#include <gtest/gtest.h>

namespace {
struct CasoCampo {
    const char* hex;
    double peso;
    const char* texto;
};

const CasoCampo kRespostas[] = {
    {"783035322e3130307878", 1.25, "x052.100xx: 001.250 backwards"},
    {"783035322c3130307878", 1.25, "comma as decimal mark"},
    {"78303035323120", 12500, "x00521_: whole units, no divisor"},
    {"7820203132333435363738", 54321, "only bytes 2 to 8"},
    {"023035322e3103", 1.25, "ETX and STX around the field are trimmed"},
    {"78352d", -5, "x5-: the sign ends up in front"},
    {"7820202020202049", -1, "I as last non-blank byte"},
    {"782020202020204e", -2, "N"},
    {"7820202020202053", -10, "S"},
    {"78492020202020", -1, "I followed by blanks"},
    {"78313249", -1, "x12I: the status is read after reversing"},
    {"78413132", 0, "xA12: reversed 21A starts with a digit"},
    {"78312e322e33", 0, "two decimal marks"},
    {"", 0, "empty reply"},
};
} // namespace

TEST(AFTSInterpretation, BytesTwoToEightBackwardsUnderBothSeparators) {
    for (const char separador : {'.', ','}) {
        for (const auto& c : kRespostas)
            EXPECT_DOUBLE_EQ(InterpretarAFTS(QByteArray::fromHex(c.hex), separador), c.peso)
                << c.texto << " (separator " << separador << ")";
        // No field at all: an error, which a read turns into -9.
        EXPECT_THROW(InterpretarAFTS(QByteArray::fromHex("78"), separador), EVornErro);
        EXPECT_THROW(InterpretarAFTS(QByteArray::fromHex("7820202020202020"), separador), EVornErro);
        EXPECT_THROW(InterpretarAFTS(QByteArray::fromHex("780d0a"), separador), EVornErro);
    }
}
