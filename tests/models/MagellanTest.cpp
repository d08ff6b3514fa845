/*
 * Checks how a Magellan reply becomes a weight, first by calling InterpretarMagellan directly and
 * then through LePeso over a pseudo-terminal. The interpretation works on a TEstadoModelo that can
 * outlive one reply, so a long frame may change how later frames read. The ModeloPty fixture
 * supplies the scale, the active component and its log.
 */
#include "ModeloPty.h"
#include "TabelaLeituras.h"
#include "VornBALMagellan.h"

namespace {

// Long frame: STX, one byte, the weight in bytes 3 to 8, the status byte, 12 bytes, CR.
QByteArray QuadroLongo(const char* statusHex) {
    // These 22 bytes are enough for the fixed-position reader, which starts at 21. Status 28 is 20
    // with bit 3 set, so the same 001250 is divided by 100 instead of 1000: 12.5 against 1.25.
    return H("02 20 303031323530") + H(statusHex) + QByteArray(12, 'A') + H("0d");
}

// A new state for each call keeps a row with bit 3 set from turning the 001250 of later rows into
// 12.5.
double Interpretar(const QByteArray& resposta, char separador) {
    TEstadoModelo estado;
    return InterpretarMagellan(resposta, separador, estado);
}

// From 21 bytes on, a valid short frame at the start no longer counts: in 02 31 2e 32 35 03 41 41,
// bytes 3 to 8 are ".25", ETX and "AA", which is no number, hence 0.
TEST(MagellanInterpretacao, ReadersAndBoundariesFromAFreshState) {
    ConferirLeituras(
        {
            {"long frame, bit 3 clear", QuadroLongo("20"), 1.25},
            {"long frame, bit 3 set", QuadroLongo("28"), 12.5},
            {"21 bytes: fixed positions, whatever STX and ETX",
             H("41 02 303031323530 20 03") + QByteArray(11, 'A'), 1.25},
            {"20 bytes with ETX: the short reader", H("02 312e3235 03") + QByteArray(14, 'A'), 1.25},
            {"21 bytes with the same start: fixed positions", H("02 312e3235 03") + QByteArray(15, 'A'), 0},
            {"STX 1.250 ETX", H("02 312e323530 03"), 1.25},
            {"STX 001250 CR", H("02 303031323530 0d"), 1.25},
            {"STX 001250, no terminator", H("02 303031323530"), 1.25},
            {"no STX: from byte 1", H("20 303031323530 03"), 1.25},
            {"ETX wins over an earlier CR", H("02 3030 0d 31323530 03"), 0},
            {"ETX before STX", H("03 02 303031323530"), 0},
            {"CR before STX", H("0d 02 303031323530"), 0},
            {"SSSSS", H("02 5353535353 03"), -10},
            {"IIIII", H("02 4949494949 03"), -1},
            {"NNNNN", H("02 4e4e4e4e4e 03"), -2},
            {"AAAAA", H("02 4141414141 03"), 0},
            {"STX ETX: empty weight text", H("02 03"), 0},
            {"blanks only", H("02 2020 03"), 0},
            {"garbage", H("ff41fe"), 0},
            {"empty reply", QByteArray(), 0},
        },
        Interpretar);
}

// A point is turned into the system separator but a comma is left alone, so 1,250 gives 0 under
// the point system.
TEST(MagellanInterpretacao, TheCommaIsNotReplaced) {
    ConferirLeituras(',', {{"1,250 with the comma system", H("02 312c323530 03"), 1.25}}, Interpretar);
    ConferirLeituras('.', {{"1,250 with the point system", H("02 312c323530 03"), 0}}, Interpretar);
    ConferirLeituras(',', {{"1.250 with the comma system", H("02 312e323530 03"), 1.25}}, Interpretar);
}

TEST(MagellanInterpretacao, TwoDecimalsStayOnceTheStatusBitWasSeen) {
    TEstadoModelo estado;
    EXPECT_DOUBLE_EQ(InterpretarMagellan(H("02 303031323530 0d"), '.', estado), 1.25);
    EXPECT_DOUBLE_EQ(InterpretarMagellan(QuadroLongo("28"), '.', estado), 12.5);
    EXPECT_EQ(estado.Decimais, 100);
    // A short frame has no status byte and uses the divisor left in the state: 1250 / 100.
    EXPECT_DOUBLE_EQ(InterpretarMagellan(H("02 303031323530 0d"), '.', estado), 12.5);
    // A clear bit 3 does not bring the divisor back to 1000.
    EXPECT_DOUBLE_EQ(InterpretarMagellan(QuadroLongo("20"), '.', estado), 12.5);
    // A weight with its own decimal point is not divided.
    EXPECT_DOUBLE_EQ(InterpretarMagellan(H("02 312e323530 03"), '.', estado), 1.25);
    EXPECT_EQ(estado.Decimais, 100);
}

class MagellanPty : public ModeloPty {
protected:
    void SetUp() override { Preparar(balMagellan); }
};

TEST_F(MagellanPty, AsksWithWAfterAPurge) {
    balanca.Responder('W', {H("02 312e323530 03")});
    balanca.Enviar(H("02 39 03"));
    // The stale frame must have arrived before LePeso purges; arriving later, it could be taken
    // for the answer.
    ASSERT_TRUE(Aguardando(3));
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.25);
    EXPECT_EQ(balanca.Recebido(), QByteArray("W"));
    EXPECT_EQ(Leitura(), (QList<QByteArray>{
                             " - <HORA> TX -> W",
                             " - <HORA> RX <- [STX]1.250[ETX]",
                             "              UltimoPesoLido: 1.25 - Resposta: [STX]1.250[ETX]",
                         }));
}

TEST_F(MagellanPty, TwoDecimalsLastUntilTheModelIsChosenAgain) {
    balanca.Responder('W', {QuadroLongo("28"), H("02 303031323530 0d")});
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.5);
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.5);
    bal.Desativar();
    bal.SetModelo(balMagna);
    bal.SetModelo(balMagellan);
    // The divisor is 1000 again: 1250 / 1000.
    EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso(H("02 303031323530 0d")), 1.25);
}

} // namespace
