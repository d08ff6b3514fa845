#include "VornErroSistema.h"

#include <windows.h>

QString TextoErroSistema(int codigo) {
    wchar_t* texto = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        DWORD(codigo), 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    QString r = n ? QString::fromWCharArray(texto, int(n)).trimmed() : QString();
    if (texto) ::LocalFree(texto);
    // A code the system has no text for still names itself.
    return r.isEmpty() ? QStringLiteral("error %1").arg(codigo) : r;
}
