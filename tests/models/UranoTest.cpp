#include "TabelaLeituras.h"
#include "VornBALUrano.h"

namespace {

TEST(UranoInterpretation, WeightBetweenTheSignPlaceAndTheUnit) {
    ConferirLeituras(
        {
            {"PESO: 1,250kg", H("5045534f3a 20 312c323530 6b67"), 1.25},
            {"PESO: 1.250kg", H("5045534f3a 20 312e323530 6b67"), 1.25},
            {"PESO: 01250kg, whole grams", H("5045534f3a 20 3031323530 6b67"), 1.25},
            {"line end after the unit", H("5045534f3a 20 312c323530 6b67 0d0a"), 1.25},
            {"PESO:-1,250kg: negative", H("5045534f3a 2d 312c323530 6b67"), -2},
            {"two blanks, then PESO: unstable", H("2020 5045534f3a 20 312c323530 6b67"), -1},
            {"blank before PESO wins over the minus", H("2020 5045534f3a 2d 312c323530 6b67"), -1},
            {"PESO at byte 2: the first byte is looked at", H("20 5045534f3a 20 312c323530 6b67"), -1},
            {"PESO N0 1,250kg: no colon", H("5045534f 20 4e30 20 312c323530 6b67"), 1.25},
            {"neither colon nor N0: sign place is byte 1", H("2b 312c323530 6b67 20 5045534f"), 1.25},
            {"no g: empty piece", H("5045534f3a 20 312c323530"), 0},
            {"IIIII", H("5045534f3a 20 4949494949 6b67"), -1},
            {"NNNNN", H("5045534f3a 20 4e4e4e4e4e 6b67"), -2},
            {"SSSSS is no status here", H("5045534f3a 20 5353535353 6b67"), 0},
            {"one byte I", H("49"), -1},
            {"one byte N", H("4e"), -2},
            {"one byte S", H("53"), 0},
            {"one digit", H("35"), 0.005},
            {"garbage", H("ff00"), 0},
            {"empty reply", QByteArray(), 0},
            {"blanks in the piece", H("5045534f3a 20 202020 6b67"), Falha},
        },
        InterpretarUrano);
}

} // namespace
