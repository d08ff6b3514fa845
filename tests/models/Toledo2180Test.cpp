#include "ComponentePty.h"
#include "TabelaLeituras.h"
#include "VornBALToledo2180.h"

namespace {

TEST(Toledo2180Interpretation, WeightAfterTheBackquoteWithOneDecimal) {
    // Up to six bytes after the first backquote are taken and a point goes in after the fifth:
    // 000125 becomes 00012.5. With a mark of its own, 0001.2 becomes 0001..2, which is no number,
    // hence 0.
    ConferirLeituras(
        {
            {"P`000125", H("50 60 303030313235"), 12.5},
            {"further bytes are not read", H("50 60 303030313235 393939 0a"), 12.5},
            {"only the first backquote counts", H("60 303030313235 60 393939393939"), 12.5},
            {"four digits: the point goes at the end", H("60 31323334"), 1234},
            {"five digits: the point goes at the end", H("60 3132333435"), 12345},
            {"a sign is read", H("60 2d3030313235"), -12.5},
            {"a point of its own makes two", H("60 303030312e32"), 0},
            {"a comma of its own makes two", H("60 30302c313235"), 0},
            {"nothing after the backquote", H("50 60"), 0},
            {"letters after the backquote", H("60 414243444546"), 0},
            {"no backquote: unstable", H("50 303030313235"), -1},
            {"garbage without backquote", H("ff00fe"), -1},
            {"empty line", QByteArray(), 0},
        },
        InterpretarToledo2180);
}

class Toledo2180Pty : public TComponentePty<> {
protected:
    void SetUp() override { Preparar(balToledo2180); }
    static QByteArray Linhas(const QList<const char*>& pesos) {
        QByteArray saida;
        for (const char* peso : pesos)
            saida += H("50 60") + H(peso) + H("0d");
        return saida;
    }
};

TEST_F(Toledo2180Pty, ReadsFiveLinesAndLeavesTheRestInThePort) {
    // The sixth line has another weight so that it can be recognised when it is read from the port
    // afterwards.
    balanca.Responder(ENQ, {Linhas({"303030313235", "303030313235", "303030313235", "303030313235",
                                    "303030313235", "393939393939"})});
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.5);
    EXPECT_EQ(bal.UltimaResposta(), QByteArray("P`000125"));
    QList<QByteArray> esperado{" - <HORA> TX -> [ENQ]"};
    for (int i = 0; i < 5; ++i)
        esperado << " - <HORA> RX <- P`000125";
    esperado << "              UltimoPesoLido: 12.5 - Resposta: P`000125";
    EXPECT_EQ(Leitura(), esperado);
    EXPECT_EQ(bal.Device()->LeString(1000, 0, "\r"), QByteArray("P`999999"));
}

// Readings 3, 4 and 5 decide, each of them alone: one that differs makes the reading
// unstable, whatever readings 1 and 2 were; the reply kept is the fifth line.
TEST_F(Toledo2180Pty, OnlyTheLastThreeReadingsMustAgree) {
    const struct Caso {
        const char* nome;
        QList<const char*> linhas;
        double peso;
    } casos[] = {
        {"the first two differ",
         {"393939393939", "303030303030", "303030313235", "303030313235", "303030313235"},
         12.5},
        {"the fifth differs",
         {"303030313235", "303030313235", "303030313235", "303030313235", "303030313236"},
         -1},
        {"the fourth differs",
         {"303030313235", "303030313235", "303030313235", "303030313236", "303030313235"},
         -1},
        {"the third differs",
         {"303030313235", "303030313235", "303030313236", "303030313235", "303030313235"},
         -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        balanca.Responder(ENQ, {Linhas(c.linhas)});
        EXPECT_DOUBLE_EQ(bal.LePeso(3000), c.peso);
        EXPECT_EQ(bal.UltimaResposta(), H("50 60") + H(c.linhas.last()));
    }
}

TEST_F(Toledo2180Pty, ATimeOutAmongTheFiveReadsGivesMinusNine) {
    // Only three lines come, so the fourth read runs out of time. That gives -9, not the -1 of
    // readings that disagree.
    balanca.Responder(ENQ, {Linhas({"303030313235", "303030313236", "303030313237"})});
    EXPECT_EQ(bal.LePeso(500), -9);
    EXPECT_EQ(bal.UltimaResposta(), QByteArray("P`000127"));
    const QList<QByteArray> linhas = Leitura();
    // The request, three lines received and the result.
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas.last(), QByteArray("              UltimoPesoLido: -9 - Resposta: P`000127"));
}

} // namespace
