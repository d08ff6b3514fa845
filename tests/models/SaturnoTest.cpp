/*
 * Checks the Saturno interpretation with a table of replies, under both decimal separators. The
 * text is cut at an E, or at an O if there is no E, and what is left is read as a status letter or
 * a number.
 */
#include "TabelaLeituras.h"
#include "VornBALSaturno.h"

// Where a row names two outcomes, the first is under ".", the second under ",".
TEST(SaturnoInterpretation, OnlyTheSystemSeparatorReads) {
    // High-bit digits are converted only when an E or O is found: b5 4f gives 5, but b1 2e b2 b5
    // without either gives 0. Neither decimal mark is replaced, so 1.5e gives 0 under the comma.
    ConferirLeituras(
        {
            {"high-bit digits 001.250 E CR LF: the point is not replaced", H("b0b0b12eb2b5b0450d0a"), 1.25,
             0},
            {"001,250e: lower-case e cuts", H("3030312c32353065"), 0, 1.25},
            {"1.5e", H("312e3565"), 1.5, 0},
            {"001,250OE: cut at the E, the O stays and spoils the number", H("3030312c3235304f45"), 0},
            {"5 O 3 E: an E anywhere wins over an earlier O", H("35204f20332045"), 0},
            {"5o: cut at lower-case o", H("356f"), 5},
            {"high-bit 5 before O", H("b54f"), 5},
            {"-12E: the sign passes", H("2db1b245"), -12},
            {"blanks around the number are accepted", H("2031322045"), 12},
            {"CR is no blank", H("31320d45"), 0},
            {"STX ahead of the digits", H("02312e3545"), 0},
            {"no E or O: high-bit bytes are not replaced", H("b12eb2b5"), 0},
            {"no E or O: the whole reply", H("3132"), 12},
            {"I", H("49"), -1},
            {"IO", H("494f"), -1},
            {"NE", H("4e45"), -2},
            {"SE", H("5345"), -10},
            {"S", H("53"), -10},
            {"E first: empty text", H("453132"), 0},
            {"garbage", H("fffe"), 0},
            {"empty", H(""), 0},
        },
        InterpretarSaturno);
}
