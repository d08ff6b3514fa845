// Whether the shell has a program for a file, asked of the shell's associations: an
// extension the test associates with a program (in the machine's classes, which Wine
// reads alone, removed after; on Windows this takes an administrator) has one; an extension nobody
// associated, and a name without one, have none.
#include "VornProgramaDocumento.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

const wchar_t* const Extensao = L".vornbal-teste";
const wchar_t* const Tipo = L"VornBAL.Teste";

struct TAssociacao {
    TAssociacao() {
        ::RegSetKeyValueW(HKEY_CLASSES_ROOT, Extensao, nullptr, REG_SZ, L"VornBAL.Teste",
                          sizeof L"VornBAL.Teste");
        const wchar_t comando[] = L"notepad.exe \"%1\"";
        ::RegSetKeyValueW(HKEY_CLASSES_ROOT, L"VornBAL.Teste\\shell\\open\\command", nullptr, REG_SZ, comando,
                          sizeof comando);
    }
    ~TAssociacao() {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, Extensao);
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, Tipo);
    }
};

TEST(ProgramaDocumento, TheShellsAssociationForTheExtensionDecides) {
    const TAssociacao associacao;
    EXPECT_FALSE(NenhumProgramaAbre(QStringLiteral("C:\\logs\\BalLog.vornbal-teste")));
    EXPECT_TRUE(NenhumProgramaAbre(QStringLiteral("C:\\logs\\BalLog.vornbal-sem-programa")));
    EXPECT_TRUE(NenhumProgramaAbre(QStringLiteral("C:\\logs\\BalLog")));
}

} // namespace
