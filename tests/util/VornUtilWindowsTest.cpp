// The Windows half of the utility unit: the reasons a log line is lost, as the
// system words them, and bytes by the system's ANSI code page.
#include "Arquivo.h"
#include "VornErros.h"
#include "VornUtil.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <windows.h>

namespace {
class LogLostLines : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Nome(const char* n) const { return dir.filePath(QString::fromLatin1(n)); }
};

// The system's own text for an error code, as FormatMessage gives it.
QString TextoDoSistema(DWORD erro) {
    wchar_t texto[512];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, erro,
                                   0, texto, DWORD(std::size(texto)), nullptr);
    return QString::fromWCharArray(texto, int(n)).trimmed();
}
} // namespace

// Where a log cannot go, the line is lost at once and the notice gives the system's
// reason; a pipe, which a reader may never empty, is refused as on Linux.
TEST_F(LogLostLines, EachLostLineIsNoticedWithItsReason) {
    static QStringList avisos;
    DefinirAvisoFalhaLog(
        [](const QString& arquivo, const QString& motivo) { avisos << arquivo + ": " + motivo; });
    const QString tubo = QStringLiteral("\\\\.\\pipe\\vornbal-log-%1").arg(GetCurrentProcessId());
    // Two instances of the pipe wait, one for each line written to it.
    HANDLE servidor[2];
    for (HANDLE& instancia : servidor) {
        instancia =
            CreateNamedPipeW(reinterpret_cast<const wchar_t*>(tubo.utf16()), PIPE_ACCESS_INBOUND,
                             PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
        ASSERT_NE(instancia, INVALID_HANDLE_VALUE);
    }
    const struct {
        QString arquivo;
        QString motivo;
    } casos[] = {
        {Nome("nao/existe/log.txt"), TextoDoSistema(ERROR_PATH_NOT_FOUND)},
        {dir.path(), TextoDoSistema(ERROR_ACCESS_DENIED)},
        {tubo, QStringLiteral("not a regular file")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.arquivo.toStdString());
        ASSERT_FALSE(caso.motivo.isEmpty());
        avisos.clear();
        EscreverLog(caso.arquivo, "x", false);
        EscreverLog(caso.arquivo, "y", true);
        const QString aviso = caso.arquivo + ": " + caso.motivo;
        EXPECT_EQ(avisos, QStringList({aviso, aviso}));
    }
    for (HANDLE instancia : servidor)
        CloseHandle(instancia);
    // Lines that land are not noticed; the null device takes them too.
    avisos.clear();
    EscreverLog(Nome("log.txt"), "x", false);
    EscreverLog(QStringLiteral("NUL"), "x", true);
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(LerArquivo(Nome("log.txt")), QByteArray("x\r\n"));
    DefinirAvisoFalhaLog(nullptr);
}

// Bytes become text by the ANSI code page and back, one character per byte.  The
// table checked is Windows-1252's (Western European and American Windows), where the
// bytes from 80h differ from Latin-1: 80h is the euro sign.
TEST(BytesAndText, TheAnsiCodePageDecides) {
    if (GetACP() != 1252) GTEST_SKIP() << "the system's code page is " << GetACP() << ", not 1252";
    const struct {
        const char* hex;
        char16_t caractere;
    } casos[] = {{"41", u'A'},      {"80", u'\u20ac'}, {"8a", u'\u0160'}, {"9f", u'\u0178'},
                 {"a9", u'\u00a9'}, {"e7", u'\u00e7'}, {"ff", u'\u00ff'}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.hex);
        const QByteArray byte = QByteArray::fromHex(caso.hex);
        EXPECT_EQ(Texto(byte), QString(QChar(caso.caractere)));
        EXPECT_EQ(Bytes(QString(QChar(caso.caractere))), byte);
    }
    EXPECT_EQ(Texto(QByteArray::fromHex("3132e78024")), QStringLiteral("12\u00e7\u20ac$"));
}

// A reply holds NUL bytes anywhere, its last byte too: each stays a character and comes
// back as the same byte.
TEST(BytesAndText, NulBytesAreCharactersWhereverTheyStand) {
    const char* casos[] = {"00", "3100", "003100", "310032", "0000", "02313203000d"};
    for (const char* hex : casos) {
        SCOPED_TRACE(hex);
        const QByteArray bytes = QByteArray::fromHex(hex);
        const QString texto = Texto(bytes);
        ASSERT_EQ(texto.size(), bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(texto[i].unicode(), char16_t(static_cast<unsigned char>(bytes[i])));
        EXPECT_EQ(Bytes(texto), bytes);
    }
}
