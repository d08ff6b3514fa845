#include "EsperaPosix.h"

#include "VornInterrupcao.h"

#include <sys/ioctl.h>

int EsperarDescritor(pollfd& p, int ms, const TVornInterrupcao* interrupcao) {
    const int fi = interrupcao ? int(interrupcao->Nativo()) : -1;
    pollfd f[2] = {p, {fi, POLLIN, 0}};
    const int r = ::poll(f, fi >= 0 ? 2 : 1, ms);
    p.revents = f[0].revents;
    return r > 0 && f[1].revents != 0 ? 0 : r;
}

bool DescritorFalhou(int fd, bool nadaGuardado) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    // A peer that closed leaves the port readable for ever; what it sent before
    // closing is still read first.
    int quantos = 0;
    return ::ioctl(fd, FIONREAD, &quantos) == 0 && quantos == 0 && nadaGuardado;
}
