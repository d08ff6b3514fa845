// Secret files on Windows are judged by their access list, not the C runtime's mode
// bits (0666 for any fresh file): one that lets every user read is refused with the
// icacls line that mends it, one kept to its owner and the system is read.  The lists
// are written in the system's own SDDL.
#include "VornErros.h"
#include "VornSegredo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

namespace {

// Writes `conteudo` to a new file of `pasta` and gives it exactly the access list `sddl`.
QString Segredo(const QTemporaryDir& pasta, const char* conteudo, const wchar_t* sddl) {
    const QString caminho = pasta.filePath(QStringLiteral("token.txt"));
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    PSECURITY_DESCRIPTOR descritor = nullptr;
    EXPECT_TRUE(
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descritor, nullptr));
    BOOL presente = FALSE;
    BOOL padrao = FALSE;
    PACL dacl = nullptr;
    ::GetSecurityDescriptorDacl(descritor, &presente, &dacl, &padrao);
    std::wstring nome = QDir::toNativeSeparators(caminho).toStdWString();
    EXPECT_EQ(::SetNamedSecurityInfoW(nome.data(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, dacl, nullptr),
              DWORD(ERROR_SUCCESS));
    ::LocalFree(descritor);
    return caminho;
}

TEST(SegredoWindows, AFileEveryUserMayReadIsRefusedWithTheIcaclsLineThatMendsIt) {
    struct TCaso {
        const char* nome;
        const wchar_t* sddl;
    };
    // Wine keeps a file's access list as its mode bits, where only the owner and
    // everyone survive: the entries for users or the signed-in (BU, AU), which the
    // same rule refuses, show only on Windows.
    const TCaso casos[] = {
        {"everyone may read the data", L"D:P(A;;FA;;;OW)(A;;FR;;;WD)"},
        {"everyone may do anything", L"D:P(A;;FA;;;OW)(A;;FA;;;WD)"},
    };
    for (const TCaso& c : casos) {
        const QTemporaryDir pasta;
        const QString arquivo = Segredo(pasta, "0123456789abcdef\n", c.sddl);
        try {
            LerSegredo(arquivo);
            ADD_FAILURE() << c.nome << ": read";
        } catch (const EVornErro& e) {
            const QString nativo = QDir::toNativeSeparators(arquivo);
            EXPECT_EQ(e.Mensagem(), QStringLiteral("'%1' can be read by every user; run: icacls \"%1\" "
                                                   "/inheritance:r /grant:r *S-1-5-32-544:F *S-1-5-18:R")
                                        .arg(nativo))
                << c.nome;
        }
    }
}

TEST(SegredoWindows, AFileKeptToItsOwnerAdministratorsAndTheSystemIsRead) {
    const QTemporaryDir pasta;
    // Every user may list the folder, and an inherit-only entry for them gives the
    // file itself nothing.
    const QString arquivo =
        Segredo(pasta, "0123456789abcdef\r\n", L"D:P(A;;FA;;;OW)(A;;FA;;;BA)(A;;FR;;;SY)(A;OIIO;FR;;;WD)");
    EXPECT_EQ(LerSegredo(arquivo), QByteArray("0123456789abcdef"));
}

} // namespace
