/*
 * Clears the flag groups it manages before setting bits in them, so within those groups the result
 * depends on the requested settings alone, while the other flags of `t` keep the port's current
 * value.
 */
#include "ConfigTermios.h"

#include <cctype>

void ConfigurarTermios(struct termios2& t, const TConfigSerial& c) {
    // Binary mode: no input or output translation, no line discipline, no signals.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL |
                           IUCLC | IXON | IXANY | IXOFF | IMAXBEL);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN | NOFLSH | TOSTOP);
    t.c_cflag &= ~tcflag_t(CBAUD | CIBAUD | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS | HUPCL);
    t.c_cflag |= CREAD | CLOCAL;

    // BOTHER in the speed field tells the kernel to take the rate from c_ospeed, and the copy
    // shifted by IBSHIFT does the same for c_ispeed. Without them the two numbers below would not
    // set the rate.
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ospeed = speed_t(c.Baud);
    t.c_ispeed = speed_t(c.Baud);

    switch (c.Data) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }

    // toupper is undefined for a negative char, hence the cast to unsigned char.
    switch (std::toupper(static_cast<unsigned char>(c.Paridade))) {
    case 'O':
        t.c_cflag |= PARENB | PARODD;
        break;
    case 'E':
        t.c_cflag |= PARENB;
        break;
    case 'M':
        // With CMSPAR the parity bit is constant: PARODD makes it 1 (mark), its absence makes it 0
        // (space).
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 'S':
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    if (t.c_cflag & PARENB) t.c_iflag |= INPCK;

    if (c.Stop == 1 || c.Stop == 2) t.c_cflag |= CSTOPB;

    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;
    if (c.SoftFlow) t.c_iflag |= IXON | IXOFF;
    if (c.HardFlow) t.c_cflag |= CRTSCTS;

    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}
