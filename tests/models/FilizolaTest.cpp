/*
 * Checks how InterpretarFilizola strips an STX at the start and an ETX at the end, each optional,
 * and reads what lies between as a weight or a status letter. The length of that content decides
 * how a number is scaled.
 */
#include "TabelaLeituras.h"
#include "VornBALFilizola.h"

namespace {

// Up to 10 bytes are converted whole: "001250" is 1250 thousandths, while "1,250" keeps its mark
// and gives 1.25. From 11 bytes on, the first six are taken and divided by 1000 even with a mark,
// so "1,2500" gives 0.00125.
TEST(FilizolaInterpretation, WeightBetweenStxAndEtx) {
    ConferirLeituras(
        {
            {"STX 001250 ETX", H("02 303031323530 03"), 1.25},
            {"STX 1.250 ETX", H("02 312e323530 03"), 1.25},
            {"STX 1,250 ETX", H("02 312c323530 03"), 1.25},
            {"no frame bytes", H("303031323530"), 1.25},
            {"STX only at the start", H("02 303031323530"), 1.25},
            {"ETX only at the end", H("303031323530 03"), 1.25},
            {"a sign passes", H("02 2d303031323530 03"), -1.25},
            {"10 bytes: a whole number", H("02 30303132353031323334 03"), 12501.234},
            {"11 bytes: the first six, in grams", H("02 3030313235303132333435 03"), 1.25},
            {"18 bytes: the first six", H("02 303031323530 393939393939393939393939 03"), 1.25},
            {"11 bytes starting 1,2500", H("02 312c323530303030303030 03"), 0.00125},
            {"11 bytes starting with a letter", H("02 4949494949494949494949 03"), -1},
            {"IIIII", H("02 4949494949 03"), -1},
            {"NNNNN", H("02 4e4e4e4e4e 03"), -2},
            {"SSSSS", H("02 5353535353 03"), -10},
            {"AAAAA", H("02 4141414141 03"), 0},
            {"leading blanks before the letter", H("02 2020 4e4e4e 03"), -2},
            {"ETX then CR: the ETX stays", H("02 303031323530 03 0d"), 0},
            {"high bytes", H("02 fffe 03"), 0},
            {"empty reply", QByteArray(), 0},
            {"STX ETX", H("02 03"), 0},
            {"STX alone", H("02"), 0},
            {"blanks only", H("02 2020 03"), Falha},
            {"11 blanks", H("02") + QByteArray(11, ' ') + H("03"), Falha},
            {"control bytes only", H("02 0d0a 03"), Falha},
        },
        InterpretarFilizola);
}

} // namespace
