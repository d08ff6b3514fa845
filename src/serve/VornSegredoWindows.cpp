#include "VornSegredoPlataforma.h"

#include "VornErros.h"

#include <QDir>
#include <QFileInfo>

#include <string>

#include <aclapi.h>
#include <windows.h>

namespace {

// The groups that stand for "every user" of a machine: everyone, the signed-in,
// the local users and guests, whoever sits at the console.
bool GrupoDeTodos(PSID sid) {
    static const WELL_KNOWN_SID_TYPE Todos[] = {WinWorldSid,        WinAuthenticatedUserSid,
                                                WinBuiltinUsersSid, WinBuiltinGuestsSid,
                                                WinInteractiveSid,  WinAnonymousSid};
    for (WELL_KNOWN_SID_TYPE tipo : Todos)
        if (::IsWellKnownSid(sid, tipo)) return true;
    return false;
}

// A DACL lets every user read when it is missing (no DACL grants all) or when an ACE
// that applies to the file itself gives one of those groups the right to read data.
bool LegivelPorTodos(const ACL* dacl) {
    if (!dacl) return true;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(const_cast<ACL*>(dacl), i, &ace)) continue;
        const auto* cabecalho = static_cast<const ACE_HEADER*>(ace);
        if (cabecalho->AceType != ACCESS_ALLOWED_ACE_TYPE || (cabecalho->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto* permitido = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        const ACCESS_MASK leitura = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
        if ((permitido->Mask & leitura) && GrupoDeTodos(PSID(const_cast<DWORD*>(&permitido->SidStart))))
            return true;
    }
    return false;
}

} // namespace

// The C runtime's mode bits say nothing here (a fresh file reads as 0666): the file's
// own access list does.  It is read by name, the file being open already.
void RecusarSegredoAberto(QFile&, const QString& arquivo) {
    const std::wstring nome = QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()).toStdWString();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descritor = nullptr;
    const DWORD erro = ::GetNamedSecurityInfoW(nome.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                               nullptr, nullptr, &dacl, nullptr, &descritor);
    if (erro != ERROR_SUCCESS)
        throw EVornErro(
            QStringLiteral("cannot read the access list of '%1' (Windows error %2)").arg(arquivo).arg(erro));
    const bool todos = LegivelPorTodos(dacl);
    ::LocalFree(descritor);
    // Administrators keep the file, the service (SYSTEM) reads it; named by their
    // well-known ids, which every language of Windows takes.
    if (todos)
        throw EVornErro(QStringLiteral("'%1' can be read by every user; run: icacls \"%1\" /inheritance:r "
                                       "/grant:r *S-1-5-32-544:F *S-1-5-18:R")
                            .arg(QDir::toNativeSeparators(arquivo)));
}
