#include "ModeloPty.h"
#include "TransmissaoContinua.h"
#include "VornBALLibratek.h"

#include <gtest/gtest.h>

namespace {
struct CasoLeitura {
    const char* hex;
    int posIni, posFim;
    double peso;
    const char* campo; // '#' stands for the system's decimal separator
    const char* texto;
};

const CasoLeitura kLeituras[] = {
    {"5354787878782b3030312e32333435", 7, 9, 1.2345, "+001#2345", "STxxxx+001.2345"},
    {"5553787878782b3030312e32333435", 7, 9, -1, "+001#2345", "USxxxx+001.2345: unstable"},
    {"4f4c787878782d3939392e39393939", 7, 9, -2, "-999#9999", "OLxxxx-999.9999: overload below zero"},
    {"4f4c787878782b3939392e39393939", 7, 9, -10, "+999#9999", "OLxxxx+999.9999: overload"},
    {"7374787878782b3030312e32333435", 7, 9, 0, "+001#2345", "stxxxx...: status is upper case only"},
    {"5354787878782d3030312e32333435", 7, 9, -1.2345, "-001#2345", "STxxxx-001.2345: a negative weight"},
    {"535478787878312c3233342e35", 7, 9, -9, "1#234#5", "STxxxx1,234.5: two decimal marks"},
    {"535478787878202031322e3520200d0a", 7, 9, 12.5, "12#5", "field trimmed of blanks and CR"},
    {"535478787878202020372020202020", 7, 9, 7, "7", "a whole number is kilograms"},
    {"535478787878312032", 7, 9, -9, "1 2", "blank inside the number"},
    {"535478787878414243", 7, 9, -9, "ABC", "letters in the field"},
    {"5354", 7, 9, -9, "", "ST with no field"},
    {"4f4c", 7, 9, -10, "", "OL without byte 7"},
    {"4f4c7878782d", 7, 9, -10, "", "OL with the minus at byte 6"},
    {"0253547878787831322e35", 7, 9, 0, "x12#5", "status not at the start"},
    {"5553", 7, 9, -1, "", "US alone"},
    {"", 7, 9, 0, "", "empty"},
    {"535431322e35", 3, 4, 12.5, "12#5", "user positions 3/4"},
    {"5354787878782b3030312e32333435", 7, 0, -9, "", "length 0: no field"},
    {"535431322e35", 0, 6, -9, "ST12#5", "start below 1 counts as 1"},
    {"535431322e35", 40, 6, -9, "", "start beyond the end"},
};
} // namespace

TEST(LibratekInterpretation, StatusAndFieldUnderBothSeparators) {
    for (const char separador : {'.', ','})
        for (const auto& c : kLeituras) {
            const TLeituraLibratek l =
                InterpretarLibratek(QByteArray::fromHex(c.hex), c.posIni, c.posFim, separador);
            EXPECT_DOUBLE_EQ(l.Peso, c.peso) << c.texto << " (separator " << separador << ")";
            EXPECT_EQ(l.Campo, QByteArray(c.campo).replace('#', separador)) << c.texto;
        }
}

TEST(LibratekModel, KeepsItsOwnPositionsUnlessTheUserSetSome) {
    TVornBAL nova;
    nova.SetModelo(balLibratek);
    EXPECT_EQ(nova.ModeloStr(), "Libratek");
    EXPECT_EQ(nova.PosIni(), 7);
    EXPECT_EQ(nova.PosFim(), 9);

    TVornBAL ajustada;
    ajustada.SetPosIni(3);
    ajustada.SetPosFim(4);
    ajustada.SetModelo(balLibratek);
    EXPECT_EQ(ajustada.PosIni(), 3);
    EXPECT_EQ(ajustada.PosFim(), 4);
}

namespace {
const QByteArray kUS = QByteArray::fromHex("5553787878782b3030312e32333435");    // USxxxx+001.2345
const QByteArray kZero = QByteArray::fromHex("5354787878782b3030302e30303030");  // STxxxx+000.0000
const QByteArray kMenos = QByteArray::fromHex("5354787878782d3030302e35303030"); // STxxxx-000.5000
const QByteArray kPeso = QByteArray::fromHex("5354787878782b3030312e32333435");  // STxxxx+001.2345
const QByteArray kOutro = QByteArray::fromHex("5354787878782b3030322e30303030"); // STxxxx+002.0000

class LibratekPty : public ModeloPty {
protected:
    void SetUp() override { Preparar(balLibratek); }
};
} // namespace

TEST_F(LibratekPty, ReadsUntilThePositiveWeightAndSendsNothing) {
    TTransmissaoContinua escala(balanca, {kUS, kZero, kMenos, kPeso, kOutro}, 150);
    EXPECT_DOUBLE_EQ(bal.LePeso(5000), 1.2345);
    EXPECT_EQ(bal.UltimaResposta(), kPeso);
    EXPECT_TRUE(balanca.Recebido().isEmpty());
}

TEST_F(LibratekPty, ReplyLineWithoutLeadingBlankAndTheFieldInTheResult) {
    RegionalDeTeste regional({',', '/', ':'});
    balanca.Enviar(kPeso + "\r\n");
    ASSERT_TRUE(Aguardando(17));
    EXPECT_DOUBLE_EQ(bal.LePeso(2000), 1.2345);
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
    for (const QByteArray& l : linhas)
        EXPECT_EQ(l, "              UltimoPesoLido: -9 , Resposta: ");
}
