// The three rules the window and the command-line tool share to show a reading.
#include "VornApresentacao.h"

#include "RegionalDeTeste.h"

#include <gtest/gtest.h>

namespace {

class SeparadorVirgula : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the comma is set before the test
    // body runs and the setting object lives until the test is over. The plain TEST cases expect a
    // point.
    TRegionalDeTeste regional{{',', '/', ':'}};
};

TEST(FormatarResposta, ControlBytesAndTheThreeQuotesShowAsCodes) {
    struct Caso {
        QByteArray bytes;
        QString esperado;
    };
    const Caso casos[] = {
        {QByteArray(), QString()},
        {QByteArray::fromHex("02313203"), QStringLiteral("#2 1 2 #3 ")},
        {QByteArray::fromHex("023031323334030d"), QStringLiteral("#2 0 1 2 3 4 #3 #13 ")},
        // 34 ("), 39 (') and 96 (`) are codes; 32, 33, 35 and 126 are characters.
        {QByteArray::fromHex("2221232760247e"), QStringLiteral("#34 ! # #39 #96 $ ~ ")},
        {QByteArray::fromHex("20"), QStringLiteral("  ")},
        // 127, NUL, and bytes whose character has the same code in Latin-1 and in
        // Windows-1252 (the codes of the others are the platforms' own tests).
        {QByteArray::fromHex("7fe3ff00"), QStringLiteral("#127 #227 #255 #0 ")},
        // The edges of the visible ranges: 38 & 40 ( 95 _ 97 a.
        {QByteArray::fromHex("26285f61"), QStringLiteral("& ( _ a ")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatarResposta(c.bytes), c.esperado) << c.bytes.toHex().constData();
}

TEST(FormatarPesoJanela, ThreeDecimalsAtLeastOneIntegerDigitNoGrouping) {
    // Values are rounded to three places, 0.0006 to 0.001, and a negative one that rounds to
    // nothing loses its sign: -0.0004 shows as 0.000. Codes such as -9 are formatted like weights.
    const std::pair<double, const char*> casos[] = {
        {1.25, "1.250"},
        {12.5, "12.500"},
        {-9, "-9.000"},
        {0, "0.000"},
        {0.5, "0.500"},
        {-1.25, "-1.250"},
        {1234567.5, "1234567.500"},
        {0.0004, "0.000"},
        {-0.0004, "0.000"},
        {0.0006, "0.001"},
        {-10, "-10.000"},
    };
    for (const auto& [peso, esperado] : casos)
        EXPECT_EQ(FormatarPesoJanela(peso), QLatin1String(esperado)) << peso;
}

TEST_F(SeparadorVirgula, PesoJanelaUsesTheSystemSeparator) {
    EXPECT_EQ(FormatarPesoJanela(12.5), QStringLiteral("12,500"));
    EXPECT_EQ(FormatarPesoJanela(-9), QStringLiteral("-9,000"));
    EXPECT_EQ(FormatarPesoJanela(1234.25), QStringLiteral("1234,250"));
}

TEST(MensagemDoPeso, ByWeightThenByCodeTruncatedTowardZero) {
    const QString ok = QStringLiteral("Leitura OK !");
    const QString sobrepeso = QStringLiteral("Sobrepeso !");
    const QString negativo = QStringLiteral("Peso Negativo !");
    const QString instavel = QStringLiteral("Peso Instavel ! \r\nTente Nova Leitura");
    // The literal is split after \xa7 because a hex escape takes in every hex digit that follows,
    // and the next letter, a, is one.
    const QString timeout = QString::fromUtf8("TimeOut !\r\nColoque o produto sobre a Balan\xc3\xa7"
                                              "a!");
    // A value above zero is OK before any truncation: 0.001 would otherwise become 0, the timeout.
    // Below zero, -1.9 becomes -1, unstable. -9 has no message, nor has -1e300, which is far
    // outside the range of an int.
    const std::pair<double, QString> casos[] = {
        {1.25, ok},       {0.001, ok},     {-10, sobrepeso}, {-10.7, sobrepeso},  {-2, negativo},
        {-2.5, negativo}, {-1, instavel},  {-1.9, instavel}, {0, timeout},        {-0.5, timeout},
        {-9, QString()},  {-3, QString()}, {-11, QString()}, {-1e300, QString()},
    };
    for (const auto& [peso, esperado] : casos)
        EXPECT_EQ(MensagemDoPeso(peso), esperado) << peso;
}

} // namespace
