#include "VornSaidaSistema.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace {
// The name the system opens: a file as "\\?\" and its absolute path, so that a name
// such as COM1.TXT or lpt5.txt is the file and not the device Windows reserves it for;
// a device ("\\.\LPTn") as it is.
std::wstring NomeDoSistema(const QString& caminho) {
    if (caminho.startsWith(QLatin1String("\\\\"))) return caminho.toStdWString();
    return (QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath()))
        .toStdWString();
}

// A file port never writes through a link or into a folder: what stands under the
// name is refused untouched.
void VerificarNatureza(const QString& Porta, const std::wstring& nome) {
    const DWORD atributos = ::GetFileAttributesW(nome.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES) return;
    if (atributos & FILE_ATTRIBUTE_REPARSE_POINT) NaoEArquivo(Porta, QStringLiteral("um link simbólico"));
    if (atributos & FILE_ATTRIBUTE_DIRECTORY) NaoEArquivo(Porta, QStringLiteral("uma pasta"));
}

// CreateFileW's disposition for each way of opening; a device is never created.
DWORD Criacao(TModoSaida modo) {
    switch (modo) {
    case TModoSaida::Acrescentar:
        return OPEN_ALWAYS;
    case TModoSaida::Dispositivo:
        return OPEN_EXISTING;
    case TModoSaida::Novo:
        return CREATE_NEW;
    case TModoSaida::Esvaziar:
        return CREATE_ALWAYS;
    }
    return OPEN_EXISTING;
}

HANDLE Saida(qintptr h) {
    return reinterpret_cast<HANDLE>(h);
}
} // namespace

QString CaminhoParalela(int n) {
    return QStringLiteral("\\\\.\\LPT%1").arg(n);
}

// Written in binary: the bytes go out as they are, a line end included.
TSaidaAberta::TSaidaAberta(const QString& Porta, const QString& caminho, bool dispositivo, TModoSaida modo) {
    const std::wstring nome = NomeDoSistema(caminho);
    if (!dispositivo) VerificarNatureza(Porta, nome);
    const HANDLE h = ::CreateFileW(
        nome.c_str(), modo == TModoSaida::Acrescentar ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ,
        nullptr, Criacao(modo), FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) ErroES(int(::GetLastError()), caminho);
    fSaida = reinterpret_cast<qintptr>(h);
}

TSaidaAberta::~TSaidaAberta() {
    if (fSaida != -1) ::CloseHandle(Saida(fSaida));
}

int TSaidaAberta::Escrever(const char* dados, qsizetype n) {
    DWORD escritos = 0;
    if (!::WriteFile(Saida(fSaida), dados, DWORD(n), &escritos, nullptr)) return int(::GetLastError());
    // A short write without an error is a device that took no more.
    return escritos == DWORD(n) ? 0 : ERROR_WRITE_FAULT;
}

int TSaidaAberta::Fechar() {
    const HANDLE h = Saida(fSaida);
    fSaida = -1;
    return ::CloseHandle(h) ? 0 : int(::GetLastError());
}

bool LiberarNome(const QString& Porta, const QString& caminho) {
    const std::wstring nome = NomeDoSistema(caminho);
    VerificarNatureza(Porta, nome);
    ::SetFileAttributesW(nome.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ::DeleteFileW(nome.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}
