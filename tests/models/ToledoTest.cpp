#include "ModeloPty.h"
#include "TabelaLeituras.h"
#include "VornBALToledo.h"

namespace {

const QByteArray NaoDefinido("N\xE3o Definido");

// Layout A: STX, one byte, the weight in bytes 3 to 8, the status byte, 12 bytes, CR.
QByteArray QuadroA(const char* statusHex) {
    return H("02 20 303031323530") + H(statusHex) + QByteArray(12, 'A') + H("0d");
}

// Layout Eth: STX, "02", three bytes, the weight in bytes 7 to 12, 48 bytes, ETX.
QByteArray QuadroEth(const QByteArray& meio = QByteArray(48, 'A')) {
    return H("02 3032 414141 303031323530") + meio + H("03");
}

struct TCasoToledo {
    const char* nome;
    QByteArray resposta;
    std::optional<double> peso;
    QByteArray protocolo;
    int decimais;
    std::optional<QByteArray> corte; // the reply as layout Eth leaves it
};

TEST(ToledoInterpretacao, LayoutsBoundariesAndStatusFromAFreshState) {
    const TCasoToledo casos[] = {
        {"A, status bit 3 clear", QuadroA("20"), 1.25, "Protocolo A", 1000, {}},
        {"A, status bit 3 set: two decimals", QuadroA("28"), 12.5, "Protocolo A", 100, {}},
        {"A wins over an ETX after the STX",
         H("02 20 303031323530 20 03") + QByteArray(11, 'A') + H("0d"),
         1.25,
         "Protocolo A",
         1000,
         {}},
        {"A without STX: P = 0, CR at byte 21, status still byte 9",
         H("41 303031323530 41 28") + QByteArray(11, 'A') + H("0d"),
         12.5,
         "Protocolo A",
         100,
         {}},
        {"CR at P+20 is not layout A (C reads the status byte as text)",
         H("02 20 303031323530 28") + QByteArray(11, 'A') + H("0d"),
         0,
         "Protocolo C",
         1000,
         {}},
        {"CR at P+22 is not layout A either",
         H("02 20 303031323530 20") + QByteArray(12, ' ') + H("20 0d"),
         1.25,
         "Protocolo C",
         1000,
         {}},
        {"B: blank, 12.500, ETX", H("02 20 31322e353030 03"), 12.5, "Protocolo B", 1000, {}},
        {"B with a comma: 1,250", H("02 20 312c323530 03"), 1.25, "Protocolo B", 1000, {}},
        {"B: a sign passes through", H("02 2d303031323530 03"), -1.25, "Protocolo B", 1000, {}},
        {"C: 001250 CR", H("02 303031323530 0d"), 1.25, "Protocolo C", 1000, {}},
        {"C without CR: the rest, name kept", H("02 20 303031323530 20"), 1.25, NaoDefinido, 1000, {}},
        {"two frames: the last STX counts",
         H("02 303031303030 0d 02 303031323530 0d"),
         1.25,
         "Protocolo C",
         1000,
         {}},
        {"Eth, 61 bytes", QuadroEth(), 1.25, "Protocolo Eth", 1000, QuadroEth().left(60)},
        {"Eth: an earlier ETX cuts the stored reply",
         H("02 3032 414141 303031323530") + QByteArray(7, 'A') + H("03") + QByteArray(40, 'A') + H("03"),
         1.25, "Protocolo Eth", 1000, H("02 3032 414141 303031323530") + QByteArray(7, 'A')},
        {"Eth without STX: bytes 1 to the ETX stay",
         H("3032 414141 303031323530") + QByteArray(48, 'A') + H("03"), 1.25, "Protocolo Eth", 1000,
         H("3032 414141 303031323530") + QByteArray(48, 'A') + H("03")},
        {"ETX at P+59 is layout B",
         H("02 3032 414141 303031323530") + QByteArray(47, 'A') + H("03"),
         0,
         "Protocolo B",
         1000,
         {}},
        {"ETX at P+61 is layout B", QuadroEth(QByteArray(49, 'A')), 0, "Protocolo B", 1000, {}},
        {"Eth needs the characters 02 in that order",
         H("02 3230 414141 303031323530") + QByteArray(48, 'A') + H("03"),
         0,
         "Protocolo B",
         1000,
         {}},
        {"IIIIII: unstable", H("02 494949494949 03"), -1, "Protocolo B", 1000, {}},
        {"NNNNNN: negative", H("02 4e4e4e4e4e4e 03"), -2, "Protocolo B", 1000, {}},
        {"SSSSSS: overload", H("02 535353535353 03"), -10, "Protocolo B", 1000, {}},
        {"EEEEEE: other letter", H("02 454545454545 03"), 0, "Protocolo B", 1000, {}},
        {"whole number past 32 bits", H("02 3939393939393939393939 03"), 0, "Protocolo B", 1000, {}},
        {"empty reply", QByteArray(), 0, NaoDefinido, 1000, {}},
        {"STX ETX: empty weight text", H("02 03"), Falha, "Protocolo B", 1000, {}},
        {"STX CR: empty weight text", H("02 0d"), Falha, "Protocolo C", 1000, {}},
        {"STX only", H("02"), Falha, NaoDefinido, 1000, {}},
        {"garbage without STX", H("68656c6c6f"), 0, NaoDefinido, 1000, {}},
        {"high bytes and NUL", H("fffe00"), 0, NaoDefinido, 1000, {}},
    };
    for (char separador : {'.', ','}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << c.nome << " separador '" << separador << "'");
            TEstadoModelo estado;
            QByteArray corte = "intacta";
            if (c.peso) {
                EXPECT_DOUBLE_EQ(InterpretarToledo(c.resposta, separador, estado, &corte), *c.peso);
            } else {
                EXPECT_THROW(InterpretarToledo(c.resposta, separador, estado, &corte), EVornErro);
            }
            EXPECT_EQ(estado.Protocolo, c.protocolo);
            EXPECT_EQ(estado.Decimais, c.decimais);
            EXPECT_EQ(corte, c.corte.value_or("intacta"));
        }
    }
}

TEST(ToledoInterpretacao, TwoDecimalsStayOnceTheStatusBitWasSeen) {
    TEstadoModelo estado;
    EXPECT_DOUBLE_EQ(InterpretarToledo(H("02 303031323530 0d"), '.', estado), 1.25);
    EXPECT_DOUBLE_EQ(InterpretarToledo(QuadroA("28"), '.', estado), 12.5);
    EXPECT_EQ(estado.Decimais, 100);
    EXPECT_DOUBLE_EQ(InterpretarToledo(H("02 303031323530 0d"), '.', estado), 12.5);
    EXPECT_DOUBLE_EQ(InterpretarToledo(QuadroA("20"), '.', estado), 12.5); // a clear bit sets nothing back
    EXPECT_DOUBLE_EQ(InterpretarToledo(H("02 20 312e323530 03"), '.', estado),
                     1.25); // a point is not divided
    EXPECT_EQ(estado.Decimais, 100);
}

TEST(ToledoInterpretacao, TheLayoutNameCarriesOverWhenNoTerminatorIsFound) {
    TEstadoModelo estado;
    EXPECT_EQ(estado.Protocolo, NaoDefinido);
    EXPECT_EQ(estado.Protocolo.size(), 12); // the a-tilde is the one byte 0xE3
    InterpretarToledo(H("02 20 31322e353030 03"), '.', estado);
    EXPECT_EQ(estado.Protocolo, "Protocolo B");
    EXPECT_DOUBLE_EQ(InterpretarToledo(H("02 303031323530"), '.', estado), 1.25);
    EXPECT_EQ(estado.Protocolo, "Protocolo B");
    InterpretarToledo(QuadroEth(), '.', estado);
    EXPECT_EQ(estado.Protocolo, "Protocolo Eth");
    EXPECT_DOUBLE_EQ(InterpretarToledo(QByteArray(), '.', estado), 0);
    EXPECT_EQ(estado.Protocolo, "Protocolo Eth");
    EXPECT_THROW(InterpretarToledo(H("02 0d"), '.', estado), EVornErro);
    EXPECT_EQ(estado.Protocolo, "Protocolo C"); // set before the empty text failed
}

class ToledoPty : public ModeloPty {
protected:
    void SetUp() override { Preparar(balToledo); }
};

TEST_F(ToledoPty, TheResultLineNamesTheLayoutAfterTheInterpretation) {
    balanca.Responder(ENQ, {H("02 20 31322e353030 03"), H("02 303031323530 0d"), H("02 03")});
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.5);
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.25);
    EXPECT_EQ(bal.LePeso(3000), -9);
    EXPECT_EQ(Leitura(),
              (QList<QByteArray>{
                  " - <HORA> TX -> [ENQ]",
                  " - <HORA> RX <- [STX] 12.500[ETX]",
                  "              UltimoPesoLido: 12.5 - Resposta: [STX] 12.500[ETX] - Protocolo: Protocolo B",
                  " - <HORA> TX -> [ENQ]",
                  " - <HORA> RX <- [STX]001250[CR]",
                  "              UltimoPesoLido: 1.25 - Resposta: [STX]001250[CR] - Protocolo: Protocolo C",
                  " - <HORA> TX -> [ENQ]",
                  " - <HORA> RX <- [STX][ETX]",
                  "              UltimoPesoLido: -9 - Resposta: [STX][ETX] - Protocolo: Protocolo B",
              }));
    EXPECT_EQ(balanca.Recebido(), QByteArray(3, ENQ));
}

TEST_F(ToledoPty, BeforeAnyLayoutTheLogSaysNaoDefinido) {
    balanca.Responder(ENQ, {});
    EXPECT_EQ(bal.LePeso(1000), -9);
    EXPECT_EQ(Leitura(), (QList<QByteArray>{
                             " - <HORA> TX -> [ENQ]",
                             "              UltimoPesoLido: -9 - Resposta:  - Protocolo: N[227]o Definido",
                         }));
}

TEST_F(ToledoPty, AnEthFrameIsCutForTheResultLineAndTheEvent) {
    const QByteArray quadro = QuadroEth();
    const QByteArray cortado = quadro.left(60);
    balanca.Responder(ENQ, {quadro});
    QByteArray doEvento;
    bal.OnLePeso = [&](double, QByteArray resposta) { doEvento = resposta; };
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.25);
    EXPECT_EQ(bal.UltimaResposta(), cortado);
    EXPECT_EQ(doEvento, cortado);
    EXPECT_EQ(Leitura(), (QList<QByteArray>{
                             " - <HORA> TX -> [ENQ]",
                             " - <HORA> RX <- [STX]02AAA001250" + QByteArray(48, 'A') + "[ETX]",
                             "              UltimoPesoLido: 1.25 - Resposta: [STX]02AAA001250" +
                                 QByteArray(48, 'A') + " - Protocolo: Protocolo Eth",
                         }));
}

TEST_F(ToledoPty, TwoDecimalsLastUntilTheModelIsChosenAgain) {
    balanca.Responder(ENQ, {QuadroA("28"), H("02 303031323530 0d")});
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.5);
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.5);
    bal.Desativar();
    bal.SetModelo(balFilizola);
    bal.SetModelo(balToledo);
    EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso(H("02 303031323530 0d")), 1.25);
}

} // namespace
