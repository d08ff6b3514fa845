#include "VornPrograma.h"

#include <string>

#include <windows.h>

std::filesystem::path PastaDoPrograma() {
    std::wstring nome(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, nome.data(), DWORD(nome.size()));
        if (n == 0) return {};
        if (n < nome.size()) {
            nome.resize(n);
            return std::filesystem::path(nome).parent_path();
        }
        nome.resize(nome.size() * 2);
    }
}
