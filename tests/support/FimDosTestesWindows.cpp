#include "FimDosTestes.h"

#include <cstdio>
#include <windows.h>

int FimDosTestes(int codigo) {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(codigo));
    return codigo;
}
