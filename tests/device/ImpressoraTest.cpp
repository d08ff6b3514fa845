#include "VornImpressora.h"

#include "VornErros.h"

#include <gtest/gtest.h>

namespace {
QString Erro(const QString& porta, const TImpressoras& lista) {
    try {
        AcharImpressora(porta, lista);
    } catch (const EVornErro& e) {
        return e.Mensagem();
    }
    return QString();
}
} // namespace

TEST(ImpressoraBusca, NameThenShareNameLetterCaseIgnored) {
    const TImpressoras lista{{"Balcao", "\\\\SRV\\Etiquetas", "etiquetas2", "\\\\SRV2\\Cozinha"}, 2};
    const struct {
        const char* porta;
        int posicao;
    } casos[] = {
        {"Balcao", 0},     {"balcao", 0},  {"RAW:BALCAO", 0},         {"raw:Balcao", 0},
        {"*", 2},          {"RAW:*", 2},   {"Etiquetas", 1},          {"RAW:etiquetas", 1},
        {"ETIQUETAS2", 2}, {"cozinha", 3}, {"\\\\srv\\etiquetas", 1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AcharImpressora(c.porta, lista), c.posicao) << c.porta;
}

TEST(ImpressoraBusca, ExactNameWinsOverAnEarlierShareName) {
    const TImpressoras lista{{"\\\\SRV\\Balcao", "balcao"}, -1};
    EXPECT_EQ(AcharImpressora("Balcao", lista), 1);
}

TEST(ImpressoraBusca, DefaultFallsBackToTheFirstThenFails) {
    EXPECT_EQ(AcharImpressora("*", TImpressoras{{"A", "B"}, -1}), 0);
    EXPECT_EQ(Erro("*", TImpressoras{}), QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
    EXPECT_EQ(Erro("RAW:*", TImpressoras{}), QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
}

TEST(ImpressoraBusca, UnknownNamesRaiseWithTheNameLookedUp) {
    const TImpressoras lista{{"Balcao", "\\\\SRV\\Etiquetas", "\\\\SEMCOMPARTILHAMENTO"}, 0};
    EXPECT_EQ(Erro("RAW:Cozinha", lista), QStringLiteral("Impressora não encontrada [Cozinha]"));
    EXPECT_EQ(Erro("Minha Impressora", lista),
              QStringLiteral("Impressora não encontrada [Minha Impressora]"));
    EXPECT_EQ(Erro("SRV", lista), QStringLiteral("Impressora não encontrada [SRV]"));
    EXPECT_EQ(Erro("", lista), QStringLiteral("Impressora não encontrada []"));
    EXPECT_EQ(Erro("Balca", lista), QStringLiteral("Impressora não encontrada [Balca]"));
}
