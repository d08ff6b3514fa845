#include "VornSaidaArquivo.h"

#include "VornErroSistema.h"
#include "VornErros.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <thread>

#include <windows.h>

namespace {
[[noreturn]] void ErroES(DWORD erro, const QString& caminho) {
    throw EVornErro(
        QStringLiteral("Erro de E/S %1 em %2: %3").arg(erro).arg(caminho, TextoErroSistema(int(erro))));
}

[[noreturn]] void NaoEArquivo(const QString& Porta, const QString& natureza) {
    throw EVornErro(QStringLiteral("A porta %1 é %2, não um arquivo comum").arg(Porta, natureza));
}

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

// Closes the file on every way out.
struct TArquivo {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~TArquivo() {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};

// `criacao` as CreateFileW takes it; `acrescentar` writes at the end.  Written in
// binary: the bytes go out as they are, a line end included.
void Gravar(const QString& Porta, const QByteArray& dados, bool dispositivo, DWORD criacao, bool acrescentar,
            int pedaco, int intervaloMs) {
    const QString caminho = CaminhoSaida(Porta);
    const std::wstring nome = NomeDoSistema(caminho);
    if (!dispositivo) VerificarNatureza(Porta, nome);
    TArquivo arquivo;
    arquivo.h =
        ::CreateFileW(nome.c_str(), acrescentar ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      criacao, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (arquivo.h == INVALID_HANDLE_VALUE) ErroES(::GetLastError(), caminho);
    const qsizetype n = pedaco > 0 ? pedaco : dados.size();
    for (qsizetype pos = 0; pos < dados.size(); pos += n) {
        const DWORD parte = DWORD(qMin(n, dados.size() - pos));
        DWORD escritos = 0;
        if (!::WriteFile(arquivo.h, dados.constData() + pos, parte, &escritos, nullptr) || escritos != parte)
            ErroES(::GetLastError(), caminho);
        if (intervaloMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
    }
    const HANDLE h = arquivo.h;
    arquivo.h = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(h)) ErroES(::GetLastError(), caminho);
}
} // namespace

QString CaminhoSaida(const QString& Porta) {
    if (Porta.left(5).toUpper() == QLatin1String("FILE:")) return Porta.mid(5);
    static const QRegularExpression lpt(QStringLiteral("^LPT([0-9]{1,9})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = lpt.match(Porta);
    if (m.hasMatch() && m.captured(1).toInt() >= 1)
        return QStringLiteral("\\\\.\\LPT%1").arg(m.captured(1).toInt());
    return Porta;
}

// A device is never created: a missing one is an error.
void GravarSaida(const QString& Porta, const QByteArray& dados, bool dispositivo, int pedaco,
                 int intervaloMs) {
    Gravar(Porta, dados, dispositivo, dispositivo ? OPEN_EXISTING : OPEN_ALWAYS, !dispositivo, pedaco,
           intervaloMs);
}

void IniciarSaida(const QString& Porta, bool dispositivo) {
    if (dispositivo) {
        Gravar(Porta, QByteArray(), true, OPEN_EXISTING, false, 0, 0);
        return;
    }
    // A new file: the old one removed first (a fresh file even where it was
    // read-only), else emptied in place.
    const std::wstring nome = NomeDoSistema(CaminhoSaida(Porta));
    VerificarNatureza(Porta, nome);
    ::SetFileAttributesW(nome.c_str(), FILE_ATTRIBUTE_NORMAL);
    const bool removido = ::DeleteFileW(nome.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
    Gravar(Porta, QByteArray(), false, removido ? CREATE_NEW : CREATE_ALWAYS, false, 0, 0);
}
