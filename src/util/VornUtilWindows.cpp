// VornUtil on Windows: the log's write locked with LockFileEx, and bytes by the
// system's ANSI code page.
#include "VornErroSistema.h"
#include "VornUtil.h"
#include "VornUtilPlataforma.h"

#include <QDir>

#include <windows.h>

namespace {
// As on Linux: other writers of the same file wait for this one line and this line
// for theirs, but only briefly.  One try, then a few more over about 20 ms.
bool TravarParaEscrita(HANDLE arquivo) {
    constexpr int Tentativas = 5, PausaMs = 4;
    for (int tentativa = 0;; ++tentativa) {
        OVERLAPPED inicio{};
        if (LockFileEx(arquivo, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                       &inicio))
            return true;
        if (GetLastError() != ERROR_LOCK_VIOLATION || tentativa == Tentativas) return false;
        Sleep(PausaMs);
    }
}

// Closes the file on every way out; Fechar() reports the close's own failure.
struct TArquivoAberto {
    HANDLE h;
    ~TArquivoAberto() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    DWORD Fechar() {
        const BOOL ok = CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
        return ok ? 0 : GetLastError();
    }
};
} // namespace

QString GravarNoArquivo(const QString& NomeArquivo, const QByteArray& dados, bool AcrescentarSeExistir) {
    // Shared with readers and other writers, who take turns through the lock.
    TArquivoAberto arquivo{
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(NomeArquivo).utf16()),
                    GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (arquivo.h == INVALID_HANDLE_VALUE) return TextoErroSistema(int(GetLastError()));
    // Only a file on a disk or a character device (NUL) takes lines: a pipe has a
    // reader that may never read, and anything else is no place for a log.
    const DWORD tipo = GetFileType(arquivo.h);
    if (tipo != FILE_TYPE_DISK && tipo != FILE_TYPE_CHAR) return QStringLiteral("not a regular file");
    // A device has no bytes to lock; a file is locked, then emptied or written at
    // its end, so that a writer appending at the same moment never has its line cut.
    if (tipo == FILE_TYPE_DISK) {
        if (!TravarParaEscrita(arquivo.h)) return TextoErroSistema(int(GetLastError()));
        const BOOL posto = AcrescentarSeExistir
                               ? SetFilePointerEx(arquivo.h, LARGE_INTEGER{}, nullptr, FILE_END)
                               : SetEndOfFile(arquivo.h);
        if (!posto) return TextoErroSistema(int(GetLastError()));
    }
    // One write per line: a reader following the file never sees half a line.
    const char* p = dados.constData();
    qsizetype resta = dados.size();
    while (resta > 0) {
        DWORD escritos = 0;
        if (!WriteFile(arquivo.h, p, DWORD(resta), &escritos, nullptr))
            return TextoErroSistema(int(GetLastError()));
        p += escritos;
        resta -= escritos;
    }
    if (const DWORD erro = arquivo.Fechar()) return TextoErroSistema(int(erro));
    return QString();
}

// Through the ANSI code page (GetACP) by the system's own conversion, every byte
// counted: Qt's local 8-bit conversion turns a reply of one NUL byte into no text.
QString Texto(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString texto(n, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(texto.data()), n);
    return texto;
}
QByteArray Bytes(const QString& texto) {
    if (texto.isEmpty()) return QByteArray();
    const auto* origem = reinterpret_cast<const wchar_t*>(texto.utf16());
    const int n = WideCharToMultiByte(CP_ACP, 0, origem, int(texto.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(n, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, 0, origem, int(texto.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}
