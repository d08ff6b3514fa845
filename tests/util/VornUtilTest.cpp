// Regional settings, the log's number and time formats, and the small helpers.
#include "VornUtil.h"

#include "RegionalDeTeste.h"

#include <QRegularExpression>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(WeightInLog, ShortestFormFifteenDigitsSystemSeparator) {
    struct {
        double peso;
        const char* ponto;
        const char* virgula;
    } casos[] = {
        {12.345, "12.345", "12,345"},
        {-9, "-9", "-9"},
        {0, "0", "0"},
        {-10, "-10", "-10"},
        {0.5, "0.5", "0,5"},
        {-0.001, "-0.001", "-0,001"},
        {0.1 + 0.2, "0.3", "0,3"}, // 0.30000000000000004 past fifteen digits
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {123456.789, "123456.789", "123456,789"},
        {1234567, "1234567", "1234567"}, // no thousands separator
    };
    for (const auto& c : casos) {
        {
            // The first setting lives only in the inner block, so it is gone before the comma
            // setting is made.
            TRegionalDeTeste r({'.', '/', ':'});
            EXPECT_EQ(FormatarPesoLog(c.peso), QString::fromLatin1(c.ponto));
        }
        TRegionalDeTeste r({',', '/', ':'});
        EXPECT_EQ(FormatarPesoLog(c.peso), QString::fromLatin1(c.virgula));
    }
}

TEST(TimeStamps, PatternWithTheSystemSeparators) {
    {
        TRegionalDeTeste r({'.', '/', ':'});
        // The time separator also stands before the three digits of the milliseconds, where a
        // point might be expected.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral(R"(^\d\d:\d\d:\d\d:\d\d\d$)")).match(HoraLog()).hasMatch())
            << HoraLog().toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d:\d\d\d$)"))
                        .match(DataHoraLog())
                        .hasMatch())
            << DataHoraLog().toStdString();
    }
    TRegionalDeTeste r({',', '.', '-'});
    // The dots are escaped so that they match only a real dot. Unescaped, they would accept any
    // character, and the "/" of the earlier setting would pass.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d\d\.\d\d\.\d\d \d\d-\d\d-\d\d-\d\d\d$)"))
                    .match(DataHoraLog())
                    .hasMatch())
        << DataHoraLog().toStdString();
}

TEST(RegionalSettings, OverrideHoldsUntilReplaced) {
    // The order is decimal, date, time. The three characters differ, so two fields exchanged by
    // mistake would show.
    TRegionalDeTeste r({',', '-', '.'});
    EXPECT_EQ(SeparadorDecimal(), ',');
    EXPECT_EQ(ConfiguracaoRegional().SeparadorData, QLatin1Char('-'));
    EXPECT_EQ(ConfiguracaoRegional().SeparadorHora, QLatin1Char('.'));
}

// The bit number is taken modulo 32: 35 and 67 both test bit 3, which is set in 8, and 255 tests
// bit 31. Bit 31 is the sign, so it is set in INT32_MIN and in -1.
TEST(BitTest, LeastSignificantIsBitZeroAndNumbersWrap) {
    struct {
        int32_t valor;
        uint8_t bit;
        bool esperado;
    } casos[] = {
        {8, 3, true},          {7, 3, false},          {1, 0, true},    {2, 0, false},
        {INT32_MIN, 31, true}, {-1, 31, true},         {8, 35, true},   {8, 67, true},
        {1, 32, true},         {0x40000000, 30, true}, {0, 255, false},
    };
    // The bit is cast because a uint8_t would be printed as a character.
    for (const auto& c : casos)
        EXPECT_EQ(TestarBit(c.valor, c.bit), c.esperado) << c.valor << " bit " << int(c.bit);
}

TEST(LastPosition, LastOccurrenceCountingOverlaps) {
    const QByteArray stx("\x02", 1);
    // STX stands at positions 1 and 9, and the later one counts.
    EXPECT_EQ(UltimaPosicao(stx, QByteArray::fromHex("0231323334353637023132")), 9);
    EXPECT_EQ(UltimaPosicao(stx, "12345"), 0);
    // The matches at 1 and 2 share a letter. A search that skipped past each whole match would
    // stop at 1.
    EXPECT_EQ(UltimaPosicao("aa", "aaa"), 2);
    EXPECT_EQ(UltimaPosicao("ab", "ab"), 1);
    EXPECT_EQ(UltimaPosicao("abc", "ab"), 0);
    // An empty search text gives 0, not found, as in Posicao.
    EXPECT_EQ(UltimaPosicao(QByteArray(), "ab"), 0);
    EXPECT_EQ(UltimaPosicao(stx, QByteArray()), 0);
}

TEST(DigitsOnly, KeepsZeroToNineInOrder) {
    // The comma is dropped with the letters, so the decimal place is lost and the caller has to
    // know the divisor. Leading zeros stay.
    EXPECT_EQ(ApenasDigitos("P: 0012,50kg"), QByteArray("001250"));
    // B9, B2 and B3 are superscript digits in Latin-1, which a test for digits wider than "0" to
    // "9" could let through.
    EXPECT_EQ(ApenasDigitos(QByteArray::fromHex("02b9b2b33103")),
              QByteArray("1")); // superscripts are not digits
    EXPECT_EQ(ApenasDigitos("kg"), QByteArray());
}
