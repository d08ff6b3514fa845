#include "VornProgramaDocumento.h"

#include <QFileInfo>

#include <string>

#include <windows.h>

#include <shlwapi.h>

// The shell's own association for the file's extension and the open verb: no program
// named there, or no extension at all, is "none".
bool NenhumProgramaAbre(const QString& Caminho) {
    const QString sufixo = QFileInfo(Caminho).suffix();
    if (sufixo.isEmpty()) return true;
    const std::wstring extensao = (QLatin1Char('.') + sufixo).toStdWString();
    wchar_t programa[MAX_PATH] = {};
    DWORD tamanho = MAX_PATH;
    const HRESULT r = ::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, extensao.c_str(),
                                          L"open", programa, &tamanho);
    return FAILED(r) || programa[0] == L'\0';
}
