// The simulator's frames, checked byte for byte against the reply layouts the models
// read (frames written out by hand).
#include "VornSimQuadros.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

struct CasoQuadro {
    TVornBALModelo modelo;
    double peso;
    bool instavel;
    char separador;
    QList<QByteArray> esperado;
};

TEST(ConstruirRespostas, FramesFollowEachModelsLayout) {
    const QByteArray enq = Hex("05");
    const CasoQuadro casos[] = {
        // Generic: STX, "001.250", ETX; the unstable field starts with I.
        {balNenhum,
         1.25,
         true,
         '.',
         {Hex("02494949494949490"
              "3"),
          Hex("023030312e32353003")}},
        // Filizola: STX, thousandths "001250", ETX; unstable "IIIII".
        {balFilizola, 1.25, 1, '.', {Hex("02494949494903"), Hex("0230303132353003")}},
        // Toledo layout A, 22 bytes: STX, blank, "001250", status 20h, 12 fillers, CR at byte 22.
        {balToledo, 1.25, 0, '.', {Hex("0220303031323530203030303030303030303030300d")}},
        // Toledo 2090: CR LF, then STX "0" "x" "0" "0001250" "00000", CR LF.
        {balToledo2090,
         1.25,
         false,
         '.',
         {Hex("0d0a"
              "02307830"
              "30303031323530"
              "3030303030"
              "0d0a")}},
        // Toledo 2180: five lines P ` 000125 CR (tenths); unstable: line 4 differs.
        {balToledo2180,
         12.5,
         true,
         '.',
         {Hex("50603030303132350d") + Hex("50603030303132350d") + Hex("50603030303132350d") +
              Hex("50603030303132360d") + Hex("50603030303132350d"),
          Hex("50603030303132350d").repeated(5)}},
        // Urano: "PESO: 1,250kg" CR LF; unstable: two blanks before PESO.
        {balUrano, 1.25, 1, '.', {QByteArray("  PESO: 1,250kg\r\n"), QByteArray("PESO: 1,250kg\r\n")}},
        // Magna: "PESO 12.500kg" CR LF.
        {balMagna, 12.5, 0, '.', {QByteArray("PESO 12.500kg\r\n")}},
        // Digitron: STX, "001.250" in bytes 2-8, ETX.
        {balDigitron, 1.25, 0, '.', {Hex("023030312e32353003")}},
        // Magellan: STX, "001.250", ETX.
        {balMagellan, 1.25, 1, '.', {Hex("0249494949494903"), Hex("023030312e32353003")}},
        // Urano POP: "PESO L: 1,250kg" CR LF, the g at byte 15.
        {balUranoPOP, 1.25, 0, '.', {QByteArray("PESO L: 1,250kg\r\n")}},
        // Lider: SOH, "  1.250", E (I when unstable), STX.
        {balLider, 1.25, 1, '.', {Hex("012020312e3235304902"), Hex("012020312e3235304502")}},
        // Rinnert: STX, "+001.250", ETX; Muller: STX, "+01.250", ETX.
        {balRinnert, 1.25, 1, '.', {Hex("024903"), Hex("022b3030312e32353003")}},
        {balMuller, 1.25, 0, '.', {Hex("022b30312e32353003")}},
        // Saturno: digits with the high bit set, the reader's mark, E, CR LF.
        {balSaturno, 1.25, 1, '.', {QByteArray("IE\r\n"), Hex("b0b0b12eb2b5b0450d0a")}},
        {balSaturno, 1.25, 0, ',', {Hex("b0b0b12cb2b5b0450d0a")}},
        // AFTS: STX, "001.250" backwards, ETX; unstable: the last byte of 2-8 is I.
        {balAFTS,
         1.25,
         true,
         '.',
         {Hex("0220202020202049"
              "03"),
          Hex("023035322e31303003")}},
        // Libratek: "ST" or "US", ",GS,", "+001.2500" in bytes 7-15, "kg" CR LF.
        {balLibratek,
         1.25,
         true,
         '.',
         {QByteArray("US,GS,+001.2500kg\r\n"), QByteArray("ST,GS,+001.2500kg\r\n")}},
    };
    for (const CasoQuadro& c : casos) {
        const QList<QByteArray> obtido = ConstruirRespostas(c.modelo, c.peso, c.instavel, c.separador);
        ASSERT_EQ(obtido.size(), c.esperado.size()) << c.modelo;
        for (qsizetype i = 0; i < obtido.size(); ++i)
            EXPECT_EQ(obtido[i].toHex().toStdString(), c.esperado[i].toHex().toStdString())
                << "model " << c.modelo << " reply " << i;
    }
}

TEST(ConstruirRespostas, LucasTecSendsFourLinesOfNetTareGross) {
    const QByteArray linha = QByteArray("\x02Liq 1.250 kg L Tara 0.000 kg T Bruto 1.250 kg B \r");
    const QByteArray outra = QByteArray("\x02Liq 1.251 kg L Tara 0.000 kg T Bruto 1.251 kg B \r");
    EXPECT_EQ(ConstruirRespostas(balLucasTec, 1.25, false, '.'),
              QList<QByteArray>{linha + linha + linha + linha});
    // Unstable: lines 2 to 4 disagree.
    EXPECT_EQ(ConstruirRespostas(balLucasTec, 1.25, true, '.').first(), linha + linha + outra + linha);
}

TEST(ConstruirRespostas, WeightsAreRoundedToTheModelsResolution) {
    EXPECT_DOUBLE_EQ(PesoRepresentado(balToledo2180, 1.25), 1.3);
    EXPECT_DOUBLE_EQ(PesoRepresentado(balToledo, 1.2346), 1.235);
    EXPECT_DOUBLE_EQ(PesoRepresentado(balLibratek, 1.23456), 1.2346);
    EXPECT_EQ(ConstruirRespostas(balFilizola, 0.0004, false, '.').first(), Hex("0230303030303003"));
    // At the top of the range the unstable line steps down instead of up.
    EXPECT_TRUE(ConstruirRespostas(balToledo2180, 99999.9, true, '.').first().contains("P`999998\r"));
}

TEST(ConstruirRespostas, RefusesWhatTheModelCannotSend) {
    EXPECT_THROW(ConstruirRespostas(balToledo, -1, false, '.'), std::invalid_argument);
    EXPECT_THROW(ConstruirRespostas(balToledo, std::nan(""), false, '.'), std::invalid_argument);
    EXPECT_THROW(ConstruirRespostas(balToledo, 1000, false, '.'), std::invalid_argument);
    EXPECT_THROW(ConstruirRespostas(balUranoPOP, 100, false, '.'), std::invalid_argument);
    EXPECT_THROW(ConstruirRespostas(balMagna, 1, true, '.'), std::invalid_argument);
    EXPECT_THROW(ConstruirRespostas(balToledo2090, 1, true, '.'), std::invalid_argument);
    EXPECT_NO_THROW(ConstruirRespostas(balMagna, 1, false, '.'));
    EXPECT_NO_THROW(ConstruirRespostas(balUranoPOP, 99.999, false, '.'));
}

} // namespace
