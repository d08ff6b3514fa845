/*
 * Checks how a Libratek reply becomes a weight and a field, first through InterpretarLibratek over
 * tables, then through TVornBAL reading from a simulated scale. The first two bytes of a reply
 * give its status, and two configurable positions cut out the field. The scale tests share the
 * frames kUS to kOutro and depend on reading going on past unstable, zero and negative results
 * until a positive weight comes or the deadline passes.
 */
#include "ComponentePty.h"
#include "RegionalDeTeste.h"
#include "TabelaLeituras.h"
#include "TransmissaoContinua.h"
#include "VornBALLibratek.h"

namespace {
// The weight of a reply and the field its result line shows, as Libratek's read
// takes them with the positions `posIni` and `posFim`.
auto Leitura(int posIni, int posFim) {
    // Adapts InterpretarLibratek to the table check by fixing the two positions; the field travels
    // as the extra value, so each row verifies weight and field together.
    return [=](const QByteArray& resposta, char separador) {
        const TLeituraLibratek l = InterpretarLibratek(resposta, posIni, posFim, separador);
        return TComExtra<QByteArray>{l.Peso, l.Campo};
    };
}
} // namespace

// '#' in a field stands for the system's decimal separator.
TEST(LibratekInterpretation, StatusAndFieldWithItsOwnPositions) {
    // ST yields the converted field, or -9 if it does not convert; US yields -1; OL yields -10, or
    // -2 when byte 7 is a minus; any other start yields 0. The field is reported whatever the
    // status. With positions 7 and 9 it is the nine bytes from the seventh on, "+001.2345" in the
    // first row.
    ConferirLeituras<const char*>(
        {
            {"STxxxx+001.2345", H("5354787878782b3030312e32333435"), 1.2345, {}, "+001#2345"},
            {"USxxxx+001.2345: unstable", H("5553787878782b3030312e32333435"), -1, {}, "+001#2345"},
            {"OLxxxx-999.9999: overload below zero",
             H("4f4c787878782d3939392e39393939"),
             -2,
             {},
             "-999#9999"},
            {"OLxxxx+999.9999: overload", H("4f4c787878782b3939392e39393939"), -10, {}, "+999#9999"},
            {"stxxxx...: status is upper case only", H("7374787878782b3030312e32333435"), 0, {}, "+001#2345"},
            {"STxxxx-001.2345: a negative weight",
             H("5354787878782d3030312e32333435"),
             -1.2345,
             {},
             "-001#2345"},
            {"STxxxx1,234.5: two decimal marks", H("535478787878312c3233342e35"), -9, {}, "1#234#5"},
            {"field trimmed of blanks and CR", H("535478787878202031322e3520200d0a"), 12.5, {}, "12#5"},
            {"a whole number is kilograms", H("535478787878202020372020202020"), 7, {}, "7"},
            {"blank inside the number", H("535478787878312032"), -9, {}, "1 2"},
            {"letters in the field", H("535478787878414243"), -9, {}, "ABC"},
            {"ST with no field", H("5354"), -9, {}, ""},
            {"OL without byte 7", H("4f4c"), -10, {}, ""},
            {"OL with the minus at byte 6", H("4f4c7878782d"), -10, {}, ""},
            {"status not at the start", H("0253547878787831322e35"), 0, {}, "x12#5"},
            {"US alone", H("5553"), -1, {}, ""},
            {"empty", H(""), 0, {}, ""},
        },
        Leitura(7, 9));
}

// The second position is a length, not an end: 3 and 4 take four bytes of "ST12.5" from the third,
// "12.5". A start of 0 takes from the first byte, so "ST" enters the field and the conversion
// fails.
TEST(LibratekInterpretation, FieldsAtOtherPositions) {
    ConferirLeituras<const char*>(
        {
            {"user positions 3/4", H("535431322e35"), 12.5, {}, "12#5"},
        },
        Leitura(3, 4));
    ConferirLeituras<const char*>(
        {
            {"length 0: no field", H("5354787878782b3030312e32333435"), -9, {}, ""},
        },
        Leitura(7, 0));
    ConferirLeituras<const char*>(
        {
            {"start below 1 counts as 1", H("535431322e35"), -9, {}, "ST12#5"},
        },
        Leitura(0, 6));
    ConferirLeituras<const char*>(
        {
            {"start beyond the end", H("535431322e35"), -9, {}, ""},
        },
        Leitura(40, 6));
}

TEST(LibratekModel, KeepsItsOwnPositionsUnlessTheUserSetSome) {
    TVornBAL nova;
    nova.SetModelo(balLibratek);
    EXPECT_EQ(nova.ModeloStr(), "Libratek");
    EXPECT_EQ(nova.PosIni(), 7);
    EXPECT_EQ(nova.PosFim(), 9);

    // The positions are set before the model here: SetModelo fills in 7 and 9 for an untouched
    // object but must leave these alone.
    TVornBAL ajustada;
    ajustada.SetPosIni(3);
    ajustada.SetPosFim(4);
    ajustada.SetModelo(balLibratek);
    EXPECT_EQ(ajustada.PosIni(), 3);
    EXPECT_EQ(ajustada.PosFim(), 4);
}

namespace {
const QByteArray kUS = H("5553787878782b3030312e32333435");    // USxxxx+001.2345
const QByteArray kZero = H("5354787878782b3030302e30303030");  // STxxxx+000.0000
const QByteArray kMenos = H("5354787878782d3030302e35303030"); // STxxxx-000.5000
const QByteArray kPeso = H("5354787878782b3030312e32333435");  // STxxxx+001.2345
const QByteArray kOutro = H("5354787878782b3030322e30303030"); // STxxxx+002.0000

class LibratekPty : public TComponentePty<> {
protected:
    void SetUp() override { Preparar(balLibratek); }
};
} // namespace

TEST_F(LibratekPty, ReadsUntilThePositiveWeightAndSendsNothing) {
    // The unstable, zero and negative frames are read over; the first positive one ends the call,
    // so kOutro must not become the last reply.
    TTransmissaoContinua escala(balanca, {kUS, kZero, kMenos, kPeso, kOutro}, 150);
    EXPECT_DOUBLE_EQ(bal.LePeso(5000), 1.2345);
    EXPECT_EQ(bal.UltimaResposta(), kPeso);
    EXPECT_TRUE(balanca.Recebido().isEmpty());
}

TEST_F(LibratekPty, ReplyLineWithoutLeadingBlankAndTheFieldInTheResult) {
    TRegionalDeTeste regional({',', '/', ':'});
    balanca.Enviar(kPeso + "\r\n");
    // The frame has 15 bytes and CR LF adds two. Waiting for all 17 lets a single read take the
    // whole reply, which the two expected log lines depend on.
    ASSERT_TRUE(Aguardando(17));
    EXPECT_DOUBLE_EQ(bal.LePeso(2000), 1.2345);
    // The RX line keeps the "." the scale sent, while weight and field in the result line use the
    // regional comma.
    EXPECT_EQ(Leitura(), (QList<QByteArray>{"- <HORA> RX <- STxxxx+001.2345[CR][LF]",
                                            "              UltimoPesoLido: 1,2345 , Resposta: +001,2345"}));
}

TEST_F(LibratekPty, UnstableRepliesKeepItReadingUntilTheDeadline) {
    QList<QByteArray> instaveis;
    for (int i = 0; i < 40; ++i)
        instaveis << kUS;
    TTransmissaoContinua escala(balanca, instaveis, 50);
    const double peso = bal.LePeso(1000);
    // The result is the last read's: -1, or -9 when the deadline cut that read
    // short before the next frame came.
    EXPECT_TRUE(peso == -1 || peso == -9) << peso;
    const QList<QByteArray> linhas = Leitura();
    // How many reads fit before the deadline depends on timing, so only a lower bound is checked;
    // it shows that an unstable result is read again and not returned at once.
    EXPECT_GE(linhas.count("              UltimoPesoLido: -1 , Resposta: +001.2345"), 3);
    EXPECT_EQ(linhas.last(), peso == -1 ? QByteArray("              UltimoPesoLido: -1 , Resposta: +001.2345")
                                        : QByteArray("              UltimoPesoLido: -9 , Resposta: "));
    EXPECT_TRUE(balanca.Recebido().isEmpty());
}

TEST_F(LibratekPty, SilentScaleGivesMinusNineAtTheDeadline) {
    EXPECT_EQ(bal.LePeso(1200), -9);
    // A failed read has no reply line and an empty field.
    const QList<QByteArray> linhas = Leitura();
    ASSERT_FALSE(linhas.isEmpty());
    // The number of failed reads is not fixed, so each line is checked instead of comparing a
    // whole list.
    for (const QByteArray& l : linhas)
        EXPECT_EQ(l, "              UltimoPesoLido: -9 , Resposta: ");
}
