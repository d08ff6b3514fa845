/*
 * Tests the output layer for file and parallel ports, partly through the device as well.
 * CaminhoSaida turns a port name into a path, IniciarSaida prepares that path once, and
 * GravarSaida then appends each send to it. The flag that both take separates a plain file, which
 * is emptied or created, from a device node, which must already exist. The last two arguments of
 * GravarSaida are the piece size and the pause in milliseconds.
 */
#include "VornSaidaArquivo.h"

#include "Arquivo.h"
#include "BalancaPty.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {
void Escrever(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed when f leaves scope, so the data is written before the next call opens
    // the same path.
    f.write(dados);
}
} // namespace

TEST(SaidaArquivo, PortNamesMapToPaths) {
    EXPECT_EQ(CaminhoSaida("FILE:saida.prn"), "saida.prn");
    EXPECT_EQ(CaminhoSaida("file:/tmp/x.prn"), "/tmp/x.prn");
    EXPECT_EQ(CaminhoSaida("saida.txt"), "saida.txt");
    // The port number less one gives the node. LPT0, a name without a number or one with an
    // extension does not fit the pattern and stays an ordinary file name.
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
    // Three bytes in pieces of two need two writes, and the file must not show where they met.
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

// A parallel port's device gets every byte, piece after piece with the pause after
// each, whether written by the output layer or through the device: a piece never
// arrives before the pauses of the pieces ahead of it have passed.
TEST(SaidaArquivo, DeviceOutputArrivesInItsPieces) {
    constexpr int pedaco = 4, intervalo = 150;
    const QByteArray dados("ABCDEFGHIJ");
    const struct {
        const char* camada;
        std::function<void(const QString&)> enviar;
    } casos[] = {
        {"output layer",
         [&](const QString& caminho) {
             IniciarSaida(caminho, true);
             GravarSaida(caminho, dados, true, pedaco, intervalo);
         }},
        {"device",
         [&](const QString& caminho) {
             TVornDevice d;
             d.SetPorta(caminho);
             // The terminal's path is not an LPT name, so the parallel kind has to be imposed
             // before activation.
             d.SetDeviceType(dtParallel);
             d.Ativar();
             d.SetSendBytesCount(pedaco);
             d.SetSendBytesInterval(intervalo);
             d.EnviaString(dados);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.camada);
        TBalancaPty impressora;
        // Taken before activation, so time spent opening the port can only lengthen the measured
        // delays, not make a check fail.
        const auto inicio = std::chrono::steady_clock::now();
        caso.enviar(impressora.Caminho());
        ASSERT_TRUE(impressora.EsperarRecebido(int(dados.size()), 5000));
        EXPECT_EQ(impressora.Recebido(), dados);
        // Ten bytes in pieces of four start new pieces at bytes 4 and 8, expected no sooner than
        // 150 and 300 ms after the start.
        for (int p = 1; p * pedaco < dados.size(); ++p)
            EXPECT_GE(impressora.ChegadaDoByte(p * pedaco) - inicio, std::chrono::milliseconds(p * intervalo))
                << "piece " << p;
    }
}
