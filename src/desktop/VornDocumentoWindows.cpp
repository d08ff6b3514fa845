#include "VornDocumento.h"

#include <QDir>

#include <string>

#include <windows.h>

#include <shellapi.h>

void ExecutarComando(const QString& Comando, const QString& Parametros, bool Aguardar) {
    // The shell's open verb, with the parameters and the normal window state; no
    // working folder.  A file goes by its full name, so that a relative one is found
    // against the current folder, as the opener on Linux does.  Every caller passes
    // Aguardar false: the shell is not waited for, and its answer is not examined.
    Q_UNUSED(Aguardar);
    const QUrl endereco = EnderecoDoDocumento(Comando);
    if (endereco.isEmpty()) return;
    const std::wstring alvo =
        (endereco.isLocalFile() ? QDir::toNativeSeparators(endereco.toLocalFile()) : endereco.toString())
            .toStdWString();
    const std::wstring parametros = Parametros.trimmed().toStdWString();
    ::ShellExecuteW(nullptr, L"open", alvo.c_str(), parametros.empty() ? nullptr : parametros.c_str(),
                    nullptr, SW_SHOWNORMAL);
}
