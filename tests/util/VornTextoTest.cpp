/*
 * Checks the helpers that turn the text of a reply into a weight: cutting, searching, trimming,
 * number conversion and status letters. Positions count from 1 and a search gives 0 when nothing
 * is found, so a position found can go straight to a copy. Conversions return an empty optional
 * for text they refuse, which keeps a refusal apart from a real zero. The weight tests build on
 * these pieces, and the last one compares PesoOuCodigo with the result of ConverterPeso backed by
 * CodigoDoTexto.
 */
#include "VornTexto.h"

#include <climits>
#include <gtest/gtest.h>

using namespace VornTexto;

// A start below 1 counts as 1 and the length is not shortened for it: -5 with length 2 gives "AB".
// A length past the end is cut there, and a start past the end or a length of zero or less gives
// an empty text. The INT_MAX rows fail if start and length are simply added as int, because the
// sum overflows.
TEST(CopyRule, PiecesFollowOneRule) {
    const QByteArray t = "ABCDEFGH";
    struct Caso {
        int pos, len;
        const char* esperado;
    } casos[] = {
        {1, 3, "ABC"},
        {0, 3, "ABC"},
        {-5, 2, "AB"},
        {7, 10, "GH"},
        {8, 1, "H"},
        {9, 1, ""},
        {3, -1, ""},
        {3, 0, ""},
        {100, 2, ""},
        {INT_MIN, 2, "AB"},
        {2, INT_MAX, "BCDEFGH"},
        {INT_MAX, INT_MAX, ""},
        {1, INT_MIN, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Copiar(t, c.pos, c.len), QByteArray(c.esperado)) << c.pos << "/" << c.len;
    EXPECT_EQ(Copiar(QByteArray(), 1, 5), QByteArray());
    EXPECT_EQ(CopiarDesde(t, 6), QByteArray("FGH"));
}

TEST(Search, FirstAtOrAfterStartAndFoldsOnlyAsciiLetters) {
    EXPECT_EQ(Posicao("PESO", "xxPESO:PESO"), 3);
    // The result counts from the beginning of the text, not from the start given: searching from 4
    // skips the match at 3 and finds the one at 8.
    EXPECT_EQ(Posicao("PESO", "xxPESO:PESO", 4), 8);
    EXPECT_EQ(Posicao("PESO", "peso"), 0);
    // An empty search text counts as not found, rather than as a match at position 1.
    EXPECT_EQ(Posicao(QByteArray(), "abc"), 0);
    EXPECT_EQ(Posicao('\x03', QByteArray::fromHex("0231320333"), 2), 4);
    EXPECT_EQ(PosicaoSemCaixa("kg l", "1 KG L 2"), 3);
    EXPECT_EQ(PosicaoSemCaixa("\xe3", "\xc3"), 0); // Latin-1 letters are not folded
}

TEST(Trim, RemovesCodesUpTo32AtBothEnds) {
    // STX and NUL go as well as spaces and line ends, since the limit is the code, not a list of
    // blanks. The space between "1" and "2" stays.
    EXPECT_EQ(Aparar(QByteArray::fromHex("0220003120322000200d0a")), QByteArray::fromHex("312032"));
    EXPECT_EQ(Aparar(QByteArray::fromHex("0d0a2009")), QByteArray());
    // 127 is a control code but above 32, so it stays. The literal is split because "a" would
    // otherwise be read as another hex digit of the escape.
    EXPECT_EQ(Aparar("\x7f"
                     "a"),
              QByteArray("\x7f"
                         "a"));
}

struct CasoNumero {
    const char* texto;
    char separador;
    bool ok;
    double valor;
};

// Spaces around the number are accepted but a tab is not. A sign must touch the number, at least
// one digit is needed, and the separator may come first or last but only once. The other decimal
// mark is refused, as are exponents, hex, "inf", "nan" and trailing letters.
TEST(DecimalConversion, TableOfTexts) {
    const CasoNumero casos[] = {
        {"1.5", '.', true, 1.5},      {"1,5", ',', true, 1.5},
        {"1,5", '.', false, 0},       {"  -12.345  ", '.', true, -12.345},
        {"+0.5", '.', true, 0.5},     {"1.", '.', true, 1},
        {".5", '.', true, 0.5},       {".", '.', false, 0},
        {"", '.', false, 0},          {"1.2.3", '.', false, 0},
        {"1e3", '.', false, 0},       {"0x10", '.', false, 0},
        {"inf", '.', false, 0},       {"nan", '.', false, 0},
        {"12 3", '.', false, 0},      {"\t1.5", '.', false, 0},
        {"00012.5", '.', true, 12.5}, {"- 1.5", '.', false, 0},
        {"1.5", ',', false, 0},       {"  -12,345  ", ',', true, -12.345},
        {",5", ',', true, 0.5},       {"1,", ',', true, 1},
        {",", ',', false, 0},         {"1,2,3", ',', false, 0},
        {"+-1,5", ',', false, 0},     {"1,5kg", ',', false, 0},
    };
    for (const auto& c : casos) {
        const auto r = ConverterDecimal(c.texto, c.separador);
        // ASSERT ends the test at a mismatch, so the value below is never read from an empty
        // optional.
        ASSERT_EQ(r.has_value(), c.ok) << c.texto << " sep " << c.separador;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*r, c.valor) << c.texto;
        }
    }
    // Correctly rounded: the same double a literal gives.
    EXPECT_EQ(*ConverterDecimal("12.345", '.'), 12.345);
}

// Leading spaces are accepted but a trailing one is not, unlike in the decimal conversion. Both
// limits of int32_t convert, and one past the maximum is refused instead of wrapping to a negative
// number.
TEST(WholeConversion, TableOfTexts) {
    struct {
        const char* texto;
        bool ok;
        int32_t valor;
    } casos[] = {{"12345", true, 12345},
                 {"  -0001", true, -1},
                 {"+7", true, 7},
                 {"12 ", false, 0},
                 {"", false, 0},
                 {"-", false, 0},
                 {"2147483647", true, INT32_MAX},
                 {"-2147483648", true, INT32_MIN},
                 {"2147483648", false, 0},
                 {"99999999999999999999", false, 0},
                 {"1a", false, 0}};
    for (const auto& c : casos) {
        const auto r = ConverterInteiro(c.texto);
        ASSERT_EQ(r.has_value(), c.ok) << c.texto;
        if (c.ok) {
            EXPECT_EQ(*r, c.valor) << c.texto;
        }
    }
}

TEST(WeightText, SeparatorChoosesDecimalElseWholeOverDivisor) {
    // No separator, so the text is a whole number: 12345 / 1000 = 12.345. In the next line the
    // separator is present and the divisor is ignored, or 1.5 would become 0.0015.
    EXPECT_DOUBLE_EQ(*ConverterPeso("12345", '.', 1000), 12.345);
    EXPECT_DOUBLE_EQ(*ConverterPeso("1.5", '.', 1000), 1.5);
    // After the exchange, a comma or a point in the reply gives the same 1.5 under a system that
    // uses the comma.
    EXPECT_DOUBLE_EQ(*ConverterPeso(TrocarSeparadores("1,500", ','), ',', 1000), 1.5);
    EXPECT_DOUBLE_EQ(*ConverterPeso(TrocarSeparadores("1.500", ','), ',', 1000), 1.5);
    EXPECT_DOUBLE_EQ(*ConverterPeso("001250", '.', 100), 12.5);
    EXPECT_FALSE(ConverterPeso("IIIII", '.', 1000).has_value());
    // Letters that stand for a status have negative codes, and 0 means the letter is none of them.
    EXPECT_EQ(CodigoDaLetra('I'), -1);
    EXPECT_EQ(CodigoDaLetra('N'), -2);
    EXPECT_EQ(CodigoDaLetra('S'), -10);
    EXPECT_EQ(CodigoDaLetra('A'), 0);
    // The second argument narrows the accepted letters: S has a code by default but is not in
    // "IN", so it gives 0.
    EXPECT_EQ(CodigoDaLetra('S', "IN"), 0);
}

// The weight text rule reads a text of digits alone on a shorter road; whatever road
// a text takes, the weight (or the status) must be the one the full rule gives.
TEST(WeightText, DigitsOnlyTextsReadAsTheFullRuleReadsThem) {
    // Chosen around the places where a shortcut for digits could go wrong: nine digits against
    // ten, a number just past INT32_MAX, leading zeros, spaces, a sign, a letter among the digits
    // and an empty text.
    const char* textos[] = {"0",          "7",      "001250",  "999999999", "1234567890",
                            "2147483648", "0012a0", " 001250", "001250 ",   "-001250",
                            "1250",       "5",      "",        "I0010",     "12.50"};
    // Two separators are digits themselves, so a text such as "001250" contains its separator and
    // may not be treated as a plain whole number.
    const char separadores[] = {'.', ',', '5', '0'};
    const int divisores[] = {1, 100, 1000};
    for (const char* texto : textos)
        for (const char separador : separadores)
            for (const int divisor : divisores) {
                const auto regra = ConverterPeso(texto, separador, divisor, TMarcas::TambemPontoEVirgula);
                const TPeso lido = PesoOuCodigo(texto, separador, divisor, TMarcas::TambemPontoEVirgula);
                const TPeso codigo = CodigoDoTexto(texto, separador, TMarcas::TambemPontoEVirgula);
                // The number has priority, and the status code counts only where the full rule
                // finds no number.
                const TPeso esperado = regra ? TPeso{*regra} : codigo;
                // Compared exactly, not within a tolerance, so both roads must round to the same
                // double. The next check makes the failure agree too.
                EXPECT_EQ(lido.Valor, esperado.Valor) << texto << " sep " << separador << " / " << divisor;
                EXPECT_EQ(lido.Falha, esperado.Falha) << texto << " sep " << separador << " / " << divisor;
            }
    // The whole-number reading itself, against values written out.
    EXPECT_EQ(PesoOuCodigo("001250", '.', 1000, TMarcas::SoSeparador).Valor, 1.25);
    EXPECT_EQ(PesoOuCodigo("999999999", '.', 100, TMarcas::SoSeparador).Valor, 9999999.99);
    // A digit as the separator makes the text a decimal with no divisor.
    EXPECT_EQ(PesoOuCodigo("001250", '5', 1000, TMarcas::SoSeparador).Valor, 1250.0);
}
