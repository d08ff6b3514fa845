#include "ComponentePty.h"
#include "TabelaLeituras.h"
#include "VornBALUranoPOP.h"

namespace {

TEST(UranoPOPInterpretation, SixteenBytesFromPesoL) {
    ConferirLeituras(
        {
            {"PESO L: 1,250kg", H("5045534f204c3a 20 312c323530 6b67"), 1.25},
            {"PESO L: 1.250kg", H("5045534f204c3a 20 312e323530 6b67"), 1.25},
            {"PESO L: 01250kg", H("5045534f204c3a 20 3031323530 6b67"), 1.25},
            {"bytes before PESO L:", H("0241 5045534f204c3a 20 312c323530 6b67 0d0a"), 1.25},
            {"the sign place is not read", H("5045534f204c3a 2d 312c323530 6b67"), 1.25},
            {"g as 16th byte", H("5045534f204c3a 20 312c32353030 6b67"), 1.25},
            {"g as 17th byte: empty piece", H("5045534f204c3a 2020 312c32353030 6b67"), 0},
            {"no PESO L: the first 16 bytes", H("3a 20 312c323530 6b67"), 1.25},
            {"IIIII", H("5045534f204c3a 20 4949494949 6b67"), -1},
            {"NNNNN", H("5045534f204c3a 20 4e4e4e4e4e 6b67"), -2},
            {"SSSSS is no status here", H("5045534f204c3a 20 5353535353 6b67"), 0},
            {"one byte I", H("49"), -1},
            {"one byte N", H("4e"), -2},
            {"garbage", H("ff00fe"), 0},
            {"empty reply", QByteArray(), 0},
            {"blanks in the piece", H("5045534f204c3a 20 2020 6b67"), Falha},
        },
        InterpretarUranoPOP);
}

class UranoPOPPty : public TComponentePty<> {
protected:
    void SetUp() override { Preparar(balUranoPOP); }
};

TEST_F(UranoPOPPty, AReplyThatTakesLongerThanTheUsualPauseIsReadWhole) {
    // The reply starts 300 ms after the request and its last piece comes 400 ms after it:
    // a read after the usual 200 ms would get the first piece only.
    const QByteArray resposta = H("5045534f204c3a 20 312c323530 6b67");
    balanca.Atrasar(300);
    balanca.Fatiar(8, 100);
    balanca.Responder(ENQ, {resposta});
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.25);
    EXPECT_EQ(bal.UltimaResposta(), resposta);
}

TEST_F(UranoPOPPty, AsksOnceEvenWhenTheWeightIsUnstable) {
    balanca.Responder(ENQ, {H("5045534f204c3a 20 4949494949 6b67")});
    EXPECT_EQ(bal.LePeso(3000), -1);
    EXPECT_EQ(balanca.Pedidos(), 1);
    EXPECT_EQ(Leitura(), (QList<QByteArray>{
                             " - <HORA> TX -> [ENQ]",
                             " - <HORA> RX <- PESO L: IIIIIkg",
                             "              UltimoPesoLido: -1 - Resposta: PESO L: IIIIIkg",
                         }));
    EXPECT_EQ(LinhasDoLog(log).mid(0, 5),
              CabecalhoEsperado(balanca.Caminho().toLatin1(), bal.Device()->DeviceToString(false).toLatin1(),
                                "Urano"));
}

} // namespace
