// File ports on Windows: the port-name table makes a file of a name Windows reserves
// for a device (COM1.TXT, lpt5.txt), and the bytes are written as they are.
#include "Arquivo.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

namespace {
// The file's bytes, asked of Windows by the name that cannot mean a device: a plain
// open of COM1.TXT would read the port.
QByteArray LerComoArquivo(const QString& caminho) {
    const std::wstring nome = (QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(caminho)).toStdWString();
    const HANDLE h =
        CreateFileW(nome.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    QByteArray bytes(4096, '\0');
    DWORD lidos = 0;
    ReadFile(h, bytes.data(), DWORD(bytes.size()), &lidos, nullptr);
    CloseHandle(h);
    bytes.resize(lidos);
    return bytes;
}
} // namespace

TEST(SaidaArquivoWindows, ReservedDeviceNamesAreFilesAndBytesGoOutUnchanged) {
    QTemporaryDir dir;
    const QString anterior = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const char* nome : {"COM1.TXT", "lpt5.txt", "saida.txt"}) {
        SCOPED_TRACE(nome);
        TVornDevice d;
        d.SetPorta(QString::fromLatin1(nome));
        ASSERT_EQ(d.DeviceType(), dtFile);
        d.Ativar();
        d.EnviaString(QByteArray("A\nB\r\n\x00\xff", 7));
        d.EnviaString("C");
        d.Desativar();
        EXPECT_EQ(LerComoArquivo(dir.filePath(QString::fromLatin1(nome))), QByteArray("A\nB\r\n\x00\xff"
                                                                                      "C",
                                                                                      8));
    }
    QDir::setCurrent(anterior);
}

TEST(SaidaArquivoWindows, ActivationStartsTheFileAnewAndAFolderIsRefused) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("etiqueta.txt"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("velho");
    }
    TVornDevice d;
    d.SetPorta(caminho);
    d.Ativar();
    EXPECT_EQ(LerArquivo(caminho), QByteArray());
    d.Desativar();

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.txt")));
    d.SetPorta(dir.filePath(QStringLiteral("pasta.txt")));
    try {
        d.Ativar();
        ADD_FAILURE() << "a folder was taken for a file";
    } catch (const EVornErro& e) {
        EXPECT_EQ(e.Mensagem(),
                  QStringLiteral("A porta %1 é uma pasta, não um arquivo comum").arg(d.Porta()));
    }
}
