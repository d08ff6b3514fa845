#include "VornSimVelocidade.h"

// termios2 rather than termios: its c_ospeed holds any speed, standard or not (the
// readers set theirs through BOTHER), and the kernel fills it in for both.
#include <asm/termbits.h>
#include <sys/ioctl.h>

int VelocidadeDaLinha(int fd) {
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0) return 0;
    return int(t.c_ospeed);
}
