// The communication log writer: file handling and the unprintable-byte table.
#include "Arquivo.h"
#include "TravaArquivo.h"
#include "VornErros.h"
#include "VornUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <gtest/gtest.h>

namespace {
class LogFile : public ::testing::Test {
protected:
    // A new folder for each test, deleted with its contents when the fixture goes, so no test sees
    // another's files.
    QTemporaryDir dir;
    QString Nome(const char* n) const { return dir.filePath(QString::fromLatin1(n)); }
};
} // namespace

TEST_F(LogFile, EmptyNameWritesNothingAnywhere) {
    const QString antes = QDir::currentPath();
    // A relative or badly formed name would land in the current folder, so the test moves into the
    // empty one, where any stray file would show up. The old folder is put back before the check,
    // since this one is about to be deleted.
    QDir::setCurrent(dir.path());
    EscreverLog(QString(), "abc", false);
    EscreverLog(QString(), "abc", true);
    QDir::setCurrent(antes);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(LogFile, TwoWritesAppendInOrderEachWithCrLf) {
    const QString nome = Nome("log.txt");
    EscreverLog(nome, "primeira", false);
    EscreverLog(nome, "segunda", false);
    EXPECT_EQ(LerArquivo(nome), QByteArray("primeira\r\nsegunda\r\n"));
}

TEST_F(LogFile, TranslatedAndRawLines) {
    const QString nome = Nome("log.txt");
    const QByteArray dados = QByteArray::fromHex("0231322e3503"); // STX "12.5" ETX
    EscreverLog(nome, dados, true);
    EscreverLog(nome, dados, false);
    EXPECT_EQ(LerArquivo(nome), QByteArray("[STX]12.5[ETX]\r\n") + dados + "\r\n");
}

TEST_F(LogFile, FailuresAreSwallowed) {
    const QString semPasta = Nome("nao/existe/log.txt");
    EXPECT_NO_THROW(EscreverLog(semPasta, "x", true));
    // The writer does not make up for the missing folders: no file appears at that path.
    EXPECT_FALSE(QFile::exists(semPasta));
    // A folder where the file should be cannot be written either.
    EXPECT_NO_THROW(EscreverLog(dir.path(), "x", false));
}

TEST_F(LogFile, WriterCreatesReplacesOrAppendsAndAlwaysCloses) {
    const QString nome = Nome("dados.txt");
    const int abertos = DescritoresAbertos();
    GravarArquivoTexto(nome, "abc", true, false); // missing file: created
    GravarArquivoTexto(nome, "def", true, true);
    EXPECT_EQ(LerArquivo(nome), QByteArray("abcdef\r\n"));
    GravarArquivoTexto(nome, "xy", false, false); // replaced, even though longer before
    EXPECT_EQ(LerArquivo(nome), QByteArray("xy"));
    GravarArquivoTexto(nome, QByteArray(), false, false);
    EXPECT_EQ(LerArquivo(nome), QByteArray());
    GravarArquivoTexto(nome, QByteArray::fromHex("00ff0d"), true, false); // bytes pass unchanged
    EXPECT_EQ(LerArquivo(nome), QByteArray::fromHex("00ff0d"));

    EXPECT_THROW(GravarArquivoTexto(Nome("nao/existe.txt"), "x", true, true), EVornErro);
    EXPECT_THROW(GravarArquivoTexto(dir.path(), "x", true, true), EVornErro);
    EXPECT_EQ(DescritoresAbertos(), abertos);
}

TEST_F(LogFile, ALockHeldElsewhereCostsTheLineWithinMilliseconds) {
    const QString nome = Nome("log.txt");
    GravarArquivoTexto(nome, "antes", true, true);
    // Another process holds the file: each line gives up after a few short tries (a
    // window would otherwise freeze for as long on every line), and never lands in
    // the middle of that writer's line.
    TTravaArquivo outro(nome);
    ASSERT_TRUE(outro.Travada());
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        EscreverLog(nome, "perdida", false);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(2000));
    ASSERT_TRUE(outro.Acrescentar("outro\r\n"));
    outro.Soltar();
    EscreverLog(nome, "depois", false);
    EXPECT_EQ(LerArquivo(nome), QByteArray("antes\r\noutro\r\ndepois\r\n"));
}

TEST_F(LogFile, AWriterThatNeverLetsGoCostsTheLineNotTheReading) {
    const QString nome = Nome("log.txt");
    GravarArquivoTexto(nome, "x", true, true);
    TTravaArquivo outro(nome);
    ASSERT_TRUE(outro.Travada());
    EXPECT_THROW(GravarArquivoTexto(nome, "y", true, true), EVornErro);
    EXPECT_NO_THROW(EscreverLog(nome, "y", false));
    outro.Soltar();
    EXPECT_EQ(LerArquivo(nome), QByteArray("x\r\n"));
}

// Builds the expected text for each of the 256 values: 32 to 126 stand for themselves, and the
// others become a name or a number in brackets.
TEST(UnprintableBytes, EveryByteByTheTable) {
    const std::pair<int, const char*> nomes[] = {
        {0, "[NUL]"},  {1, "[SOH]"},  {2, "[STX]"}, {3, "[ETX]"}, {5, "[ENQ]"}, {6, "[ACK]"},
        {8, "[BS]"},   {9, "[TAB]"},  {10, "[LF]"}, {12, "[FF]"}, {13, "[CR]"}, {17, "[WAK]"},
        {21, "[NAK]"}, {27, "[ESC]"}, {28, "[FS]"}, {29, "[GS]"},
    };
    for (int b = 0; b < 256; ++b) {
        QString esperado;
        if (b >= 32 && b <= 126) {
            esperado = QChar(b);
        } else {
            // The number is the default and a name replaces it where the table has one: 4 stays
            // "[4]", while 17 becomes "[WAK]".
            esperado = QStringLiteral("[%1]").arg(b);
            for (const auto& [codigo, nome] : nomes)
                if (codigo == b) esperado = QString::fromLatin1(nome);
        }
        // Where char is signed, bytes above 127 are negative, so the translation has to read them
        // as unsigned: 200 must give "[200]", not "[-56]".
        EXPECT_EQ(TraduzirNaoImprimiveis(QByteArray(1, char(b))), esperado) << "byte " << b;
    }
    EXPECT_EQ(TraduzirNaoImprimiveis(QByteArray()), QString());
    // A mixed text, byte by byte: 4 has no name, 17 has one, 200 is above the printable range,
    // space and "~" are its two ends, and 127 is just past it.
    EXPECT_EQ(TraduzirNaoImprimiveis(QByteArray::fromHex("0411c8207e7f")),
              QStringLiteral("[4][WAK][200] ~[127]"));
}
