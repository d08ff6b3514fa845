#include "VornInterrupcao.h"

#include <windows.h>

namespace {
qintptr Evento() {
    const HANDLE h = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return h ? reinterpret_cast<qintptr>(h) : -1;
}
} // namespace

TVornInterrupcao::TVornInterrupcao() : fNativo(Evento()) {}

TVornInterrupcao::~TVornInterrupcao() {
    if (fNativo != -1) ::CloseHandle(reinterpret_cast<HANDLE>(fNativo));
}

void TVornInterrupcao::Sinalizar() {
    if (fNativo != -1) ::SetEvent(reinterpret_cast<HANDLE>(fNativo));
}
