/*
 * Checks how InterpretarDigitron reads bytes 2 to 8 of a reply, in their own order, as a weight or
 * a status letter.
 */
#include "TabelaLeituras.h"
#include "VornBALDigitron.h"

// Without a decimal mark the number is divided by 100: "001250" gives 12.5 and "+5" gives 0.05.
// With a mark it is taken as written.
TEST(DigitronInterpretation, BytesTwoToEightInHundredths) {
    ConferirLeituras(
        {
            {"x001250: hundredths", H("78303031323530"), 12.5},
            {"x0012.50", H("78303031322e3530"), 12.5},
            {"x0012,50", H("78303031322c3530"), 12.5},
            {"x-000100: a negative weight that equals the unstable code", H("782d303030313030"), -1},
            {"x+5", H("782b35"), 0.05},
            {"only bytes 2 to 8", H("7820203132333435363738"), 123.45},
            {"STX 001250 ETX", H("0230303132353003"), 12.5},
            {"xI", H("7849"), -1},
            {"xN", H("784e"), -2},
            {"xS", H("7853"), -10},
            {"xA", H("7841"), 0},
            {"blank inside the number", H("78312032"), 0},
            {"x1,234.5: two decimal marks", H("78312c3233342e35"), 0},
            {"empty reply", QByteArray(), 0},
            {"no field at all", H("78"), Falha},
            {"a field of blanks", H("7820202020202020"), Falha},
        },
        InterpretarDigitron);
}
