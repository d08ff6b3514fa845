/*
 * Checks how InterpretarAFTS turns a reply into a weight: it takes bytes 2 to 8, reverses them,
 * trims them and then reads either a number or a status letter.
 */
#include "TabelaLeituras.h"
#include "VornBALAFTS.h"

// In the first row "052.100" reversed is "001.250", so 1.25. An empty reply gives 0, but a reply
// whose field is missing or trims to nothing gives Falha.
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
        },
        InterpretarAFTS);
}
