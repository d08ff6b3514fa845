#include "VornSaidaArquivo.h"

#include "Arquivo.h"
#include "VornErros.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void Escrever(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}
} // namespace

TEST(SaidaArquivo, PortNamesMapToPaths) {
    EXPECT_EQ(CaminhoSaida("FILE:saida.prn"), "saida.prn");
    EXPECT_EQ(CaminhoSaida("file:/tmp/x.prn"), "/tmp/x.prn");
    EXPECT_EQ(CaminhoSaida("saida.txt"), "saida.txt");
    EXPECT_EQ(CaminhoSaida("LPT1"), "/dev/lp0");
    EXPECT_EQ(CaminhoSaida("LPT3"), "/dev/lp2");
    EXPECT_EQ(CaminhoSaida("LPT0"), "LPT0");
    EXPECT_EQ(CaminhoSaida("LPTX"), "LPTX");
    EXPECT_EQ(CaminhoSaida("LPT1.txt"), "LPT1.txt");
}

TEST(SaidaArquivo, ActivationEmptiesAndSendsAppendWithNothingBetween) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath("saida.txt");
    Escrever(caminho, "dados antigos\r\n");
    IniciarSaida(caminho, false);
    EXPECT_EQ(LerArquivo(caminho), QByteArray());
    GravarSaida(caminho, "ABC", false, 0, 0);
    GravarSaida(caminho, QByteArray::fromHex("00ff0d"), false, 2, 0);
    EXPECT_EQ(LerArquivo(caminho), QByteArray::fromHex("414243"
                                                       "00ff0d"));
}

TEST(SaidaArquivo, ActivationCreatesAMissingFileAndSendCreatesToo) {
    QTemporaryDir dir;
    IniciarSaida(dir.filePath("novo.txt"), false);
    EXPECT_EQ(LerArquivo(dir.filePath("novo.txt")), QByteArray());
    GravarSaida(dir.filePath("outro.txt"), "x", false, 0, 0);
    EXPECT_EQ(LerArquivo(dir.filePath("outro.txt")), QByteArray("x"));
}

TEST(SaidaArquivo, FailuresCarryTheSystemCodeAndText) {
    QTemporaryDir dir;
    const QString semPasta = dir.filePath("nao/existe.txt");
    try {
        GravarSaida(semPasta, "x", false, 0, 0);
        FAIL() << "no error";
    } catch (const EVornErro& e) {
        EXPECT_EQ(e.Mensagem(),
                  QStringLiteral("Erro de E/S 2 em %1: No such file or directory").arg(semPasta));
    }
    // A device is opened, never created.
    const QString lpt = dir.filePath("lp9");
    EXPECT_THROW(IniciarSaida(lpt, true), EVornErro);
    EXPECT_FALSE(QFile::exists(lpt));
    // A folder cannot be written as a file.
    EXPECT_THROW(GravarSaida(dir.path(), "x", false, 0, 0), EVornErro);
}

TEST(SaidaArquivo, DeviceOutputWritesWithoutCreating) {
    // /dev/null stands for a parallel device that accepts everything.
    IniciarSaida("/dev/null", true);
    GravarSaida("/dev/null", "ABCDEFGHIJ", true, 4, 1);
}
