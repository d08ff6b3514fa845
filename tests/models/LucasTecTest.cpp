#include "ComponentePty.h"
#include "TabelaLeituras.h"
#include "VornBALLucasTec.h"

// Every value is written with "." or "," on purpose: the line reads the same under
// both system separators.
TEST(LucasTecInterpretation, NetElseGrossOfOneLine) {
    // Each figure is the word before its marker: kg L net, kg T tare, kg B gross. A tare above the
    // gross gives -2; otherwise a positive net wins, and a net that is absent, negative or
    // unreadable gives way to the gross. Without an upper-case kg B the line reads 0, even with a
    // net of 1.25. A figure without a decimal mark is in thousandths, so "1250" is 1.25.
    ConferirLeituras(
        {
            {"STX x 1.250 kg L x 0.250 kg T x 1.500 kg B : net wins",
             H("027820312e323530206b67204c207820302e323530206b672054207820312e353030206b67204220"), 1.25},
            {"STX   1.250 kg L ...: no word before the net, net reads 0, gross wins",
             H("022020312e323530206b67204c2020302e323530206b6720542020312e353030206b67204220"), 1.5},
            {"tare above gross",
             H("02782030206b67204c207820322c303030206b672054207820312c353030206b67204220"), -2},
            {"no decimal mark: thousandths",
             H("02782031323530206b67204c207820323530206b67205420782031353030206b67204220"), 1.25},
            {"markers kg l / kg t found regardless of case",
             H("027820312c323530206b67206c20782030206b672074207820312c323530206b67204220"), 1.25},
            {"kg b (lower case) is no gross marker",
             H("027820312c323530206b67204c20782030206b672054207820312c323530206b67206220"), 0},
            {"net 1.250,5 does not convert; gross 2 thousandths",
             H("027820312e3235302c35206b67204c20782030206b67205420782032206b67204220"), 0.002},
            {"no STX: whole line",
             H("7820312e323530206b67204c207820302e323530206b672054207820312e353030206b67204220"), 1.25},
            {"9 kg B STX x 1 kg L: only the text after STX counts", H("39206b6720422002782031206b67204c"), 0},
            {"peso 3.5 kg B : gross only", H("7065736f20332e35206b67204220"), 3.5},
            {"tare equal to gross is no negative; net 1 thousandth",
             H("782031206b67204c207820312e303030206b672054207820312c303030206b67204220"), 0.001},
            {"negative net: gross", H("78202d312e35206b67204c20782030206b67205420782032206b67204220"), 0.002},
            {"x 2 kg B x 1 kg L x 3 kg T : units read wherever they stand; tare above gross",
             H("782032206b67204220782031206b67204c20782033206b67205420"), -2},
            {"x 5 KG B x 1 kg B : gross at first marker in any case",
             H("782035204b47204220782031206b67204220"), 0.005},
            {"TAB is no word separator: net reads 0",
             H("7809312e35206b67204c20782030206b672054207820322e35206b67204220"), 2.5},
            {"net beyond 32 bits reads 0",
             H("78203939393939393939393939206b67204c20782030206b67205420782031206b67204220"), 0.001},
            {"kg B  with nothing before it", H("6b67204220"), 0},
            {"empty line", H(""), 0},
            {"garbage", H("ff0002020d"), 0},
        },
        InterpretarLucasTec);
}

namespace {
// Lines as the scale sends them, each ended by CR.
const QByteArray kLinha9 = H("02782039206b672042200d"); // x 9 kg B
// Net and gross are equal and the tare is 0, so the line reads 1.25; kLinha130 has the same form
// and reads 1.3.
const QByteArray kLinha125 = H("027820312e323530206b67204c20782030206b672054207820312e323530206b672042200d");
const QByteArray kLinha130 = H("027820312e333030206b67204c20782030206b672054207820312e333030206b672042200d");

class LucasTecPty : public TComponentePty<> {
protected:
    void SetUp() override { Preparar(balLucasTec); }
};
} // namespace

TEST_F(LucasTecPty, OneRequestFourLinesTheLastThreeAgree) {
    // The four lines form a single answer to a single ENQ. The first stands for 0.009 kg, so the
    // call can return 1.25 only if that line is left out of the comparison.
    balanca.Responder(ENQ, {kLinha9 + kLinha125 + kLinha125 + kLinha125});
    balanca.Fatiar(7, 5); // lines arrive in pieces that straddle the CRs
    EXPECT_DOUBLE_EQ(bal.LePeso(2000), 1.25);
    EXPECT_EQ(balanca.Recebido(), QByteArray(1, ENQ));
    // The CR ends a line and is not kept as part of the reply.
    EXPECT_EQ(bal.UltimaResposta(), kLinha125.chopped(1));
    const QByteArray rx9 = " - <HORA> RX <- [STX]x 9 kg B ";
    const QByteArray rx125 = " - <HORA> RX <- [STX]x 1.250 kg L x 0 kg T x 1.250 kg B ";
    // The log has one RX line for every line received, the ignored first one included, but a
    // single result line for the whole call.
    EXPECT_EQ(Leitura(),
              (QList<QByteArray>{" - <HORA> TX -> [ENQ]", rx9, rx125, rx125, rx125,
                                 "              UltimoPesoLido: 1.25 , Resposta: [STX]x 1.250 kg L x 0 "
                                 "kg T x 1.250 kg B "}));
}

// Lines two, three and four decide, each of them alone: one that differs makes the
// reading unstable; the first line takes no part.  The reply kept is the fourth line.
TEST_F(LucasTecPty, LinesThatDisagreeReadUnstable) {
    const struct Caso {
        const char* nome;
        QList<QByteArray> linhas;
        double peso;
    } casos[] = {
        {"the fourth differs", {kLinha125, kLinha125, kLinha125, kLinha130}, -1},
        {"the third differs", {kLinha125, kLinha125, kLinha130, kLinha125}, -1},
        {"the second differs", {kLinha125, kLinha130, kLinha125, kLinha125}, -1},
        {"the first differs", {kLinha130, kLinha125, kLinha125, kLinha125}, 1.25},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        balanca.Responder(ENQ, {c.linhas.join()});
        EXPECT_DOUBLE_EQ(bal.LePeso(2000), c.peso);
        EXPECT_EQ(bal.UltimaResposta(), c.linhas.last().chopped(1));
    }
}

TEST_F(LucasTecPty, TimeOutOnTheThirdLineLeavesTheErrorAsReply) {
    // Two lines arrive and then nothing, so the wait for the third runs out; that the first two
    // agree is not enough for a weight.
    balanca.Responder(ENQ, {kLinha125 + kLinha125});
    const QByteArray erro = "Communication error 9997: Timeout during operation";
    QByteArray avisado;
    // Keeps the reply handed to the callback, to show that it gets the same error text as
    // UltimaResposta and the log.
    bal.OnLePeso = [&](double, QByteArray resposta) { avisado = resposta; };
    EXPECT_EQ(bal.LePeso(1000), -9);
    EXPECT_EQ(avisado, erro);
    EXPECT_EQ(bal.UltimaResposta(), erro);
    const QByteArray rx125 = " - <HORA> RX <- [STX]x 1.250 kg L x 0 kg T x 1.250 kg B ";
    // The two lines that did arrive are still logged; the timeout adds no RX line and appears just
    // in the result line.
    EXPECT_EQ(Leitura(), (QList<QByteArray>{" - <HORA> TX -> [ENQ]", rx125, rx125,
                                            "              UltimoPesoLido: -9 , Resposta: " + erro}));
}
