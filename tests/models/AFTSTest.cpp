#include "TabelaLeituras.h"
#include "VornBALAFTS.h"

TEST(AFTSInterpretation, BytesTwoToEightBackwards) {
    ConferirLeituras(
        {
            {"x052.100xx: 001.250 backwards", H("783035322e3130307878"), 1.25},
            {"comma as decimal mark", H("783035322c3130307878"), 1.25},
            {"x00521_: whole units, no divisor", H("78303035323120"), 12500},
            {"only bytes 2 to 8", H("7820203132333435363738"), 54321},
            {"ETX and STX around the field are trimmed", H("023035322e3103"), 1.25},
            {"x5-: the sign ends up in front", H("78352d"), -5},
            {"I as last non-blank byte", H("7820202020202049"), -1},
            {"N", H("782020202020204e"), -2},
            {"S", H("7820202020202053"), -10},
            {"I followed by blanks", H("78492020202020"), -1},
            {"x12I: the status is read after reversing", H("78313249"), -1},
            {"xA12: reversed 21A starts with a digit", H("78413132"), 0},
            {"two decimal marks", H("78312e322e33"), 0},
            {"empty reply", QByteArray(), 0},
            {"no field at all", H("78"), Falha},
            {"a field of blanks", H("7820202020202020"), Falha},
            {"a field of control bytes", H("780d0a"), Falha},
            // The sign byte after the field: "-" makes a weight below zero, the code -2.
            {"=00.1000-: 1.00 below zero", QByteArray("=00.1000-"), -2},
            {"sign byte 0: above zero", QByteArray("=00.10000"), 1},
            {"a zero below zero stays 0", QByteArray("=00.0000-\r\n"), 0},
            {"no number: the status letter stands", QByteArray("x      I-"), -1},
            {"blanks and a sign: still an error", QByteArray("x       -"), Falha},
            {"a sign of the field itself and the sign byte", QByteArray("x5-     -"), -5},
            {"a minus past byte 9 is no sign byte", QByteArray("=00.10000-"), 1},
        },
        InterpretarAFTS);
}

// The frame: one byte, seven of the weight, then one sign byte or none, then only
// control bytes.
TEST(AFTSFrame, ShapeAtItsBoundaries) {
    struct {
        const char* nome;
        QByteArray quadro;
        bool formato;
    } casos[] = {
        {"eight bytes", QByteArray("=00.1000"), true},
        {"seven bytes", QByteArray("=00.100"), false},
        {"sign byte -", QByteArray("=00.1000-"), true},
        {"sign byte 0", QByteArray("=00.10000"), true},
        {"sign byte then CR LF", QByteArray("=00.1000-\r\n"), true},
        {"no sign byte then ETX", QByteArray("=00.1000\x03"), true},
        {"+ is no sign byte", QByteArray("=00.1000+"), false},
        {"two sign bytes", QByteArray("=00.1000--"), false},
        {"a byte after the sign byte", QByteArray("=00.1000-x"), false},
        {"a control byte in the field", QByteArray("=00\r1000-"), false},
        {"x052.100xx", H("783035322e3130307878"), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatoAFTS(c.quadro), c.formato) << c.nome;
}
