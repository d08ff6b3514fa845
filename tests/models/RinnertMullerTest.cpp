/*
 * Compares the Rinnert and Muller interpretations on the same replies, since both cut the same
 * field but turn it into a number differently. A second test runs Muller through LePeso on a
 * pseudo-terminal and checks that an unstable scale is asked again until the time is up.
 */
#include "ComponentePty.h"
#include "TabelaLeituras.h"
#include "VornBALMuller.h"
#include "VornBALRinnert.h"

using VornControle::ENQ;

// Both models read the seven bytes after "+".  Each row names Rinnert's outcome,
// then Muller's, which counts only the digits of a field without a closing ETX.
TEST(RinnertMullerInterpretation, SevenBytesAfterPlus) {
    // In +001.250 ETX the seven bytes are 001.250, so the ETX falls outside and Muller keeps the
    // digits 001250, giving 1250. With one digit less the ETX is the seventh byte, closes the
    // field, and both models read 1.25.
    ConferirLeituras<double>(
        {
            {"STX +001.250 ETX: ETX outside the seven bytes", H("022b3030312e32353003"), 1.25, {}, 1250},
            {"STX +01.250 ETX: ETX closes the field", H("022b30312e32353003"), 1.25, {}, 1.25},
            {"ETX as seventh byte is dropped though more follows", H("2b30312e323530033939"), 1.25, {}, 1.25},
            {"STX -001.250 ETX: no +, STX spoils, first is the minus", H("022d3030312e32353003"), 0, {}, 0},
            {"STX -001.250: Muller keeps the digits", H("022d3030312e323530"), 0, {}, 1250},
            {"two + signs: the first field", H("2b3030312e3530302b3030322e353030"), 1.5, {}, 1500},
            {"blanks around the number", H("2b2031322e3520"), 12.5, {}, 125},
            {"no +: the whole reply", H("31322e35"), 12.5, {}, 125},
            {"+12.5 CR LF: CR is no blank", H("2b31322e350d0a"), 0, {}, 125},
            {"+1,234.5: two decimal marks", H("2b312c3233342e35"), 0, {}, 12345},
            {"STX I ETX", H("024903"), -1, {}, -1},
            {"STX N ETX", H("024e03"), -2, {}, -2},
            {"STX S ETX", H("025303"), -10, {}, -10},
            {"STX I: no digits left for Muller", H("0249"), -1, {}, 0},
            {"+ alone: empty field", H("2b"), 0, {}, 0},
            {"+ and blanks: nothing after trimming", H("2b202020"), Falha, {}, 0},
            {"garbage", H("fffe"), 0, {}, 0},
            {"empty reply", H(""), 0, {}, 0},
        },
        [](const QByteArray& resposta, char separador) {
            // Stays empty when InterpretarRinnert raises EVornErro, which is what a row with Falha
            // expects. Muller is called outside the try because no row expects it to fail.
            std::optional<double> rinnert;
            try {
                rinnert = InterpretarRinnert(resposta, separador);
            } catch (const EVornErro&) {
            }
            return TComExtra<double>{rinnert, InterpretarMuller(resposta, separador)};
        });
}

namespace {
class RinnertMullerPty : public TComponentePty<> {};
} // namespace

TEST_F(RinnertMullerPty, UnstableUntilTheDeadlineAsksOnEveryPass) {
    Preparar(balMuller);
    balanca.Responder(ENQ, {H("022b4903")}); // STX +I ETX
    EXPECT_EQ(bal.LePeso(1000), -1);
    // How many passes fit in the second depends on timing, so only a minimum is fixed.
    EXPECT_GE(balanca.Pedidos(), 2);
    const QList<QByteArray> linhas = Leitura();
    EXPECT_EQ(linhas.count(" - <HORA> TX -> [ENQ]"), balanca.Pedidos());
    EXPECT_EQ(linhas.last(), "              UltimoPesoLido: -1 - Resposta: [STX]+I[ETX]");
}
