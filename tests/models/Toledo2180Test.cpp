#include "TabelaLeituras.h"
#include "VornBALToledo2180.h"

namespace {

TEST(Toledo2180Interpretacao, WeightAfterTheBackquoteWithOneDecimal) {
    ConferirLeituras(
        {
            {"P`000125", H("50 60 303030313235"), 12.5},
            {"further bytes are not read", H("50 60 303030313235 393939 0a"), 12.5},
            {"only the first backquote counts", H("60 303030313235 60 393939393939"), 12.5},
            {"four digits: the point goes at the end", H("60 31323334"), 1234},
            {"five digits: the point goes at the end", H("60 3132333435"), 12345},
            {"a sign is read", H("60 2d3030313235"), -12.5},
            {"a point of its own makes two", H("60 303030312e32"), 0},
            {"a comma of its own makes two", H("60 30302c313235"), 0},
            {"nothing after the backquote", H("50 60"), 0},
            {"letters after the backquote", H("60 414243444546"), 0},
            {"no backquote: unstable", H("50 303030313235"), -1},
            {"garbage without backquote", H("ff00fe"), -1},
            {"empty line", QByteArray(), 0},
        },
        InterpretarToledo2180);
}

} // namespace
