/*
 * Checks the Magna interpretation with a table of replies, under both decimal separators. The
 * weight is sought in the first line, which must end in LF, between the blank and the k.
 */
#include "TabelaLeituras.h"
#include "VornBALMagna.h"

namespace {

TEST(MagnaInterpretation, WeightFromTheBlankToTheUnit) {
    // The length from the blank on decides the scaling. Nine digits make 10 bytes, and 001250000 /
    // 1000 is 1250; ten digits make 11, and only the first six bytes count, blank included: 00125
    // / 1000 is 0.125. Blanks alone raise an error, while an empty reply gives 0.
    ConferirLeituras(
        {
            {"PESO 1.250kg CR LF", H("5045534f 20 312e323530 6b67 0d0a"), 1.25},
            {"PESO 1,250kg CR LF", H("5045534f 20 312c323530 6b67 0d0a"), 1.25},
            {"PESO 01250kg CR LF", H("5045534f 20 3031323530 6b67 0d0a"), 1.25},
            {"a blank after the number", H("5045534f 20 312e323530 20 6b67 0d0a"), 1.25},
            {"only the first line", H("5045534f 20 312e323530 6b67 0a 5045534f 20 39 6b67 0a"), 1.25},
            {"10 bytes: a whole number", H("50 20 303031323530303030 6b67 0d0a"), 1250},
            {"11 bytes: the first six, in grams", H("50 20 30303132353030303030 6b67 0d0a"), 0.125},
            {"no k: the CR is dropped", H("50 20 303031323530 0d0a"), 1.25},
            {"no k and no CR: the last digit is lost", H("50 20 303031323530 0a"), 0.125},
            {"NNNNN", H("5045534f 20 4e4e4e4e4e 6b67 0d0a"), -2},
            {"IIIII is no status here", H("5045534f 20 4949494949 6b67 0d0a"), 0},
            {"SSSSS is no status here", H("5045534f 20 5353535353 6b67 0d0a"), 0},
            {"no blank: the k stays in", H("312e323530 6b67 0d0a"), 0},
            {"no LF", H("5045534f 20 312e323530 6b67 0d"), 0},
            {"LF first", H("0a 5045534f 20 312e323530 6b67"), 0},
            {"garbage before LF", H("fffe 0a"), 0},
            {"empty reply", QByteArray(), 0},
            {"a single blank before the k", H("5045534f 20 6b67 0d0a"), Falha},
            {"blanks only before the k", H("5045534f 202020 6b67 0d0a"), Falha},
        },
        InterpretarMagna);
}

} // namespace
