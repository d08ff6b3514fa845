// The Linux half of the utility unit: the reasons a log line is lost, as the system
// words them, and bytes as Latin-1.
#include "Arquivo.h"
#include "VornErros.h"
#include "VornUtil.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
class LogLostLines : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Nome(const char* n) const { return dir.filePath(QString::fromLatin1(n)); }
};
} // namespace

// Where a log cannot go, the line is lost at once and the notice says why.  A FIFO is
// never opened: with no reader the open would wait for ever.
TEST_F(LogLostLines, EachLostLineIsNoticedWithItsReason) {
    static QStringList avisos;
    DefinirAvisoFalhaLog(
        [](const QString& arquivo, const QString& motivo) { avisos << arquivo + ": " + motivo; });
    const QString fifo = Nome("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString arquivo;
        const char* motivo;
    } casos[] = {
        {Nome("nao/existe/log.txt"), "No such file or directory"},
        {dir.path(), "Is a directory"},
        {QStringLiteral("/dev/full"), "No space left on device"},
        {fifo, "not a regular file"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.arquivo.toStdString());
        avisos.clear();
        EscreverLog(caso.arquivo, "x", false);
        EscreverLog(caso.arquivo, "y", true);
        const QString aviso = caso.arquivo + ": " + QString::fromLatin1(caso.motivo);
        EXPECT_EQ(avisos, QStringList({aviso, aviso}));
    }
    EXPECT_THROW(GravarArquivoTexto(fifo, "x", true, true), EVornErro);
    // Lines that land are not noticed; a character device takes them too.
    avisos.clear();
    EscreverLog(Nome("log.txt"), "x", false);
    EscreverLog(QStringLiteral("/dev/null"), "x", true);
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(LerArquivo(Nome("log.txt")), QByteArray("x\r\n"));
    DefinirAvisoFalhaLog(nullptr);
}

TEST(BytesAndText, EveryByteIsTheLatin1CharacterOfItsCode) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos += char(b);
    const QString texto = Texto(todos);
    ASSERT_EQ(texto.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(texto[b].unicode(), b) << "byte " << b;
    EXPECT_EQ(Bytes(texto), todos);
}
