#include "VornInterrupcao.h"

#include <sys/eventfd.h>
#include <unistd.h>

TVornInterrupcao::TVornInterrupcao() : fNativo(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TVornInterrupcao::~TVornInterrupcao() {
    if (fNativo >= 0) ::close(int(fNativo));
}

void TVornInterrupcao::Sinalizar() {
    if (fNativo >= 0) ::eventfd_write(int(fNativo), 1);
}
