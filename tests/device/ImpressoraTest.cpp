/*
 * Checks how a printer name is resolved and how raw data reaches the queue. The lookup tests pass
 * a hand-made TImpressoras to AcharImpressora and need no server. The ImpressoraCups tests share
 * one private CUPS server, create queues that point at local TCP servers, and compare the bytes
 * that arrive there. SetUp empties the server before each test, so a test has to create the queues
 * it uses.
 */
#include "VornImpressora.h"

#include "CupsPrivado.h"
#include "ServidorTcp.h"
#include "VornErros.h"

#include <cups/cups.h>

#include <gtest/gtest.h>

namespace {
// A lookup that succeeds gives an empty string, so comparing with a message also fails when
// nothing was thrown.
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
    // The number after the names is the index of the default printer, so "*" must give 2.
    // "Etiquetas" finds entry 1 through the last part of its path, while "etiquetas2" is a name of
    // its own.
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
    // Entry 0 matches only by its share name and entry 1 by its whole name, so the whole list has
    // to be searched for names before share names count.
    const TImpressoras lista{{"\\\\SRV\\Balcao", "balcao"}, -1};
    EXPECT_EQ(AcharImpressora("Balcao", lista), 1);
}

TEST(ImpressoraBusca, DefaultFallsBackToTheFirstThenFails) {
    // With -1 there is no default and the first entry, index 0, is taken. Only an empty list
    // raises the error.
    EXPECT_EQ(AcharImpressora("*", TImpressoras{{"A", "B"}, -1}), 0);
    EXPECT_EQ(Erro("*", TImpressoras{}), QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
    EXPECT_EQ(Erro("RAW:*", TImpressoras{}), QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
}

TEST(ImpressoraBusca, UnknownNamesRaiseWithTheNameLookedUp) {
    const TImpressoras lista{{"Balcao", "\\\\SRV\\Etiquetas", "\\\\SEMCOMPARTILHAMENTO"}, 0};
    EXPECT_EQ(Erro("RAW:Cozinha", lista), QStringLiteral("Impressora não encontrada [Cozinha]"));
    EXPECT_EQ(Erro("Minha Impressora", lista),
              QStringLiteral("Impressora não encontrada [Minha Impressora]"));
    // The server part of a path is no name to search by, and below, "Balca" shows that a prefix is
    // not enough either.
    EXPECT_EQ(Erro("SRV", lista), QStringLiteral("Impressora não encontrada [SRV]"));
    EXPECT_EQ(Erro("", lista), QStringLiteral("Impressora não encontrada []"));
    EXPECT_EQ(Erro("Balca", lista), QStringLiteral("Impressora não encontrada [Balca]"));
}

// ---- Against a private CUPS server -----------------------------------------------------

namespace {
class ImpressoraCups : public ::testing::Test {
protected:
    // The server is started once for the suite and shared, which is why SetUp has to remove the
    // queues left by the previous test.
    static void SetUpTestSuite() { sCups = new TCupsPrivado; }
    static void TearDownTestSuite() {
        delete sCups;
        sCups = nullptr;
    }
    void SetUp() override {
        // This check comes first because the listing below needs the private server to be running.
        EXIGIR_PARTE_REAL(sCups->Pronto(), QStringLiteral("private cupsd unavailable: ") + sCups->Motivo());
        for (const QString& fila : ListarImpressoras().Nomes)
            ASSERT_EQ(sCups->RemoverFila(fila), QString());
    }
    // Titles of every job the queue ever had, oldest first.
    static QStringList Titulos(const QString& fila) {
        cups_job_t* jobs = nullptr;
        // The 0 asks for the jobs of all users. CUPS_WHICHJOBS_ALL includes finished jobs, which
        // would otherwise be missing by the time the test looks.
        const int n = cupsGetJobs(&jobs, fila.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        QStringList titulos;
        for (int i = 0; i < n; ++i)
            titulos << QString::fromUtf8(jobs[i].title);
        cupsFreeJobs(n, jobs);
        return titulos;
    }
    static TCupsPrivado* sCups;
};
TCupsPrivado* ImpressoraCups::sCups = nullptr;

// Holds each byte value once, then CR LF and a form feed, then 5000 letters: 256 + 3 + 5000 = 5259
// bytes. A text filter or line-end conversion on the way would change it.
QByteArray TodosOsBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b += char(i);
    return b + "\r\n\x0c" + QByteArray(5000, 'Z');
}
} // namespace

TEST_F(ImpressoraCups, EmptyServerHasNoDefaultPrinter) {
    const TImpressoras lista = ListarImpressoras();
    EXPECT_TRUE(lista.Nomes.isEmpty());
    EXPECT_EQ(lista.Padrao, -1);
    EXPECT_EQ(Erro("*", lista), QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
}

TEST_F(ImpressoraCups, OneRawJobPerSendCarriesTheBytesUnchanged) {
    TServidorTcp balcao, cozinha;
    ASSERT_EQ(sCups->CriarFila("Balcao", balcao.Porta()), QString());
    ASSERT_EQ(sCups->CriarFila("Cozinha", cozinha.Porta()), QString());
    ASSERT_EQ(sCups->DefinirPadrao("Cozinha"), QString());

    const TImpressoras lista = ListarImpressoras();
    EXPECT_EQ(lista.Nomes, QStringList({"Balcao", "Cozinha"}));
    // "Cozinha" is second in the list, so its index is 1.
    EXPECT_EQ(lista.Padrao, 1);
    VerificarImpressora("RAW:balcao");

    const QByteArray dados = TodosOsBytes();
    ImprimirRaw("RAW:balcao", dados);
    ASSERT_TRUE(balcao.EsperarRecebido(dados.size(), 30000)) << balcao.Recebido().size();
    // Waiting for the connection to close before comparing also catches bytes added after the
    // expected ones.
    ASSERT_TRUE(balcao.EsperarFechamento(30000));
    EXPECT_EQ(balcao.Recebido(), dados);
    EXPECT_EQ(Titulos("Balcao"), QStringList({"VornDevice"}));

    // "*" is the default printer.
    ImprimirRaw("*", "\x1b@PESO 1,250 kg\n");
    ASSERT_TRUE(cozinha.EsperarFechamento(30000));
    EXPECT_EQ(cozinha.Recebido(), QByteArray("\x1b@PESO 1,250 kg\n"));
    EXPECT_EQ(Titulos("Cozinha"), QStringList({"VornDevice"}));
    // The count is still 1, so the job for "*" did not go to the first queue as well.
    EXPECT_EQ(balcao.Conexoes(), 1);

    // Nothing to print makes no job (CUPS refuses an empty document), but the printer
    // is still looked up.
    ImprimirRaw("Balcao", QByteArray());
    EXPECT_EQ(Titulos("Balcao").size(), 1);
    // Empty data does not skip the lookup, so an unknown name still raises.
    EXPECT_THROW(ImprimirRaw("Sumida", QByteArray()), EVornErro);
}

TEST_F(ImpressoraCups, UnknownRemovedOrRefusingPrintersRaise) {
    TServidorTcp etiquetas;
    ASSERT_EQ(sCups->CriarFila("Etiquetas", etiquetas.Porta()), QString());
    try {
        ImprimirRaw("RAW:Nada", "x");
        FAIL() << "no error";
    } catch (const EVornErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Impressora não encontrada [Nada]"));
    }
    EXPECT_THROW(VerificarImpressora("Nada"), EVornErro);

    ASSERT_EQ(sCups->RecusarTrabalhos("Etiquetas"), QString());
    try {
        ImprimirRaw("etiquetas", "x");
        FAIL() << "no error";
    } catch (const EVornErro& e) {
        // The message has the queue's own spelling, "Etiquetas", not the "etiquetas" that was
        // passed: the name was found and the job was then refused.
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Impressora não encontrada [Etiquetas]"));
    }
    // VerificarImpressora only needs the queue to exist, so one that refuses jobs still passes.
    // After the removal below the same call raises.
    VerificarImpressora("etiquetas");
    ASSERT_EQ(sCups->RemoverFila("Etiquetas"), QString());
    EXPECT_THROW(VerificarImpressora("etiquetas"), EVornErro);
    // No connection was made, so neither failed print reached the printer.
    EXPECT_EQ(etiquetas.Conexoes(), 0);
}
