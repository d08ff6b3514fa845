#include "ComponentePty.h"
#include "TabelaLeituras.h"
#include "TransmissaoContinua.h"
#include "VornBALLider.h"

// Frames use "." or "," as the decimal mark: they read the same under both system
// separators.
TEST(LiderInterpretation, TheLastStableFrame) {
    ConferirLeituras(
        {
            {"SOH __1.250E STX: blanks read as zeros", H("012020312e3235304502"), 1.25},
            {"SOH __1.250I STX: unstable", H("012020312e3235304902"), -1},
            {"older stable frame wins over newer unstable one", H("012020312e3235304502012020322e3030304902"),
             1.25},
            {"two stable frames: the last", H("01312e303030450201332e3030304502"), 3},
            {"unstable then stable: the stable", H("0131490201324502"), 2},
            {"bytes around the frame and a cut frame after it", H("7878013030322c35303045027979013030"), 2.5},
            {"the last SOH before the letter starts the frame", H("01787801312e354502"), 1.5},
            {"lower-case e is located but not accepted", H("012020312e3235306502"), 0},
            {"a lower-case e frame still wins over an I frame", H("01312e30650201322e304902"), 0},
            {"lower-case i", H("01312e306902"), 0},
            {"__1.250E without SOH/STX", H("2020312e32353045"), 1.25},
            {"__1.250E CR LF: last byte is LF", H("2020312e323530450d0a"), 0},
            {"12.5E STX without SOH", H("31322e354502"), 12.5},
            {"E alone: nothing to convert", H("45"), 0},
            {"letter inside the weight", H("013132412e354502"), 0},
            {"1,234.5: two decimal marks", H("01312c3233342e354502"), 0},
            {"empty", H(""), 0},
            {"garbage", H("fffe000d0a"), 0},
        },
        InterpretarLider);
}

TEST(LiderInterpretation, LastOccurrenceIgnoresCaseOfAsciiLettersOnly) {
    struct {
        const char* procurado;
        // The first row's literal is split after \x02 because the b that follows is a hex digit
        // and would be taken into the escape.
        const char* texto;
        // Counted from 1, with 0 for not found or an empty search text. Overlaps count: "aa" in
        // "aaa" is last found at 2.
        int posicao;
    } casos[] = {
        {"E\x02",
         "aE\x02"
         "bE\x02",
         5},
        {"ab", "xABxab", 5},
        {"AB", "xabx", 2},
        {"aa", "aaa", 2},
        {"abc", "ab", 0},
        {"", "abc", 0},
        {"z", "abc", 0},
        {"\xe9", "\xc9", 0},
        {"abc", "abc", 1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(UltimaPosicaoTexto(c.procurado, c.texto), c.posicao) << c.texto;
}

namespace {
const QByteArray kInstavel = H("012020312e3235304902"); // SOH __1.250I STX
const QByteArray kEstavel2 = H("012020322e3030304502"); // SOH __2.000E STX
const QByteArray kEstavel9 = H("012020392e3030304502"); // SOH __9.000E STX

class LiderPty : public TComponentePty<> {
protected:
    void SetUp() override { Preparar(balLider); }
    // Counts the reads from the log, since each leaves one result line there.
    int Leituras() const { return int(LerArquivo(log).count("UltimoPesoLido: ")); }
};
} // namespace

TEST_F(LiderPty, ReadsTheStreamUntilTheFirstStableFrameAndSendsNothing) {
    // The two unstable frames are read over and the 2.000 frame ends the call; a result of 9 would
    // mean that it read past the first stable one.
    TTransmissaoContinua escala(balanca, {kInstavel, kInstavel, kEstavel2, kInstavel, kEstavel9}, 150);
    EXPECT_DOUBLE_EQ(bal.LePeso(5000), 2);
    EXPECT_EQ(bal.UltimaResposta(), kEstavel2);
    EXPECT_TRUE(balanca.Recebido().isEmpty());
    // No reply lines; each read leaves one result line with the " , " separator.
    const QList<QByteArray> linhas = Leitura();
    ASSERT_FALSE(linhas.isEmpty());
    // Only the last line is compared in full, as the number of reads before the stable frame is
    // not fixed.
    EXPECT_EQ(linhas.last(), "              UltimoPesoLido: 2 , Resposta: [SOH]  2.000E[STX]");
    for (const QByteArray& l : linhas)
        EXPECT_TRUE(l.startsWith("              UltimoPesoLido: ")) << l.constData();
}

TEST_F(LiderPty, UnstableUntilTheDeadlineGivesMinusOne) {
    QList<QByteArray> instaveis;
    for (int i = 0; i < 30; ++i)
        instaveis << kInstavel;
    TTransmissaoContinua escala(balanca, instaveis, 100);
    EXPECT_EQ(bal.LePeso(1500), -1);
    // More than one read shows that -1 came from trying again until the deadline, not from the
    // first unstable frame.
    EXPECT_GE(Leituras(), 2);
    EXPECT_TRUE(balanca.Recebido().isEmpty());
}

TEST_F(LiderPty, SilentScaleEndsAtOnceWithMinusNine) {
    EXPECT_EQ(bal.LePeso(1200), -9);
    // Exactly one result line: unlike an unstable frame, a read that gets nothing is not repeated.
    EXPECT_EQ(Leitura(), QList<QByteArray>{"              UltimoPesoLido: -9 , Resposta: "});
}
