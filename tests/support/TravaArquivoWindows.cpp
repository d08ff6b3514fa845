#include "TravaArquivo.h"

#include <QDir>

#include <windows.h>

TTravaArquivo::TTravaArquivo(const QString& nome) {
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(nome).utf16()),
                                 GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    fArquivo = reinterpret_cast<intptr_t>(h);
    OVERLAPPED inicio{};
    fTravada = LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &inicio);
}

TTravaArquivo::~TTravaArquivo() {
    Soltar();
}

bool TTravaArquivo::Acrescentar(const QByteArray& bytes) {
    const HANDLE h = reinterpret_cast<HANDLE>(fArquivo);
    DWORD escritos = 0;
    return h != INVALID_HANDLE_VALUE && SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_END) &&
           WriteFile(h, bytes.constData(), DWORD(bytes.size()), &escritos, nullptr) &&
           escritos == DWORD(bytes.size());
}

void TTravaArquivo::Soltar() {
    const HANDLE h = reinterpret_cast<HANDLE>(fArquivo);
    if (h == INVALID_HANDLE_VALUE) return;
    OVERLAPPED inicio{};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &inicio);
    CloseHandle(h);
    fArquivo = -1;
    fTravada = false;
}

int DescritoresAbertos() {
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return int(n);
}
