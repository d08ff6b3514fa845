// The line settings -> termios2 mapping, without a port.
#include "ConfigTermios.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    TConfigSerial config;
    tcflag_t cflagLigado;    // bits that must be set in c_cflag
    tcflag_t cflagDesligado; // bits that must be clear in c_cflag
    tcflag_t iflagLigado;
    tcflag_t iflagDesligado;
};

} // namespace

TEST(ConfigTermios, MapsTheLineSettings) {
    const Caso casos[] = {
        // 8N1, no flow control
        {{9600, 8, 'N', 0, false, false}, CS8, PARENB | CMSPAR | CSTOPB | CRTSCTS, 0, INPCK | IXON | IXOFF},
        // 7E1
        {{9600, 7, 'E', 0, false, false}, CS7 | PARENB, PARODD | CMSPAR | CSTOPB, INPCK, 0},
        // odd, lower-case letter accepted
        {{9600, 8, 'o', 0, false, false}, PARENB | PARODD, CMSPAR, INPCK, 0},
        // mark and space through CMSPAR
        {{9600, 7, 'M', 0, false, false}, PARENB | CMSPAR | PARODD, 0, INPCK, 0},
        {{9600, 7, 'S', 0, false, false}, PARENB | CMSPAR, PARODD, INPCK, 0},
        // an unknown letter is no parity
        {{9600, 8, 'X', 0, false, false}, 0, PARENB | CMSPAR | PARODD, 0, INPCK},
        // 1.5 stop bits: CSTOPB (a UART gives 1.5 with 5 data bits)
        {{9600, 5, 'N', 1, false, false}, CS5 | CSTOPB, 0, 0, 0},
        {{9600, 6, 'N', 1, false, false}, CS6 | CSTOPB, 0, 0, 0},
        {{9600, 8, 'N', 2, false, false}, CS8 | CSTOPB, 0, 0, 0},
        // software and hardware flow
        {{9600, 8, 'N', 0, true, false}, 0, CRTSCTS, IXON | IXOFF, 0},
        {{9600, 8, 'N', 0, false, true}, CRTSCTS, 0, 0, IXON | IXOFF},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message()
                     << caso.config.Data << caso.config.Paridade << caso.config.Stop << " soft "
                     << caso.config.SoftFlow << " hard " << caso.config.HardFlow);
        struct termios2 t {};
        ConfigurarTermios(t, caso.config);
        const tcflag_t csize = t.c_cflag & CSIZE;
        const tcflag_t esperado = caso.cflagLigado & CSIZE;
        if (esperado) {
            EXPECT_EQ(csize, esperado);
        }
        EXPECT_EQ(t.c_cflag & (caso.cflagLigado & ~CSIZE), caso.cflagLigado & ~CSIZE);
        EXPECT_EQ(t.c_cflag & caso.cflagDesligado, 0u);
        EXPECT_EQ(t.c_iflag & caso.iflagLigado, caso.iflagLigado);
        EXPECT_EQ(t.c_iflag & caso.iflagDesligado, 0u);
        EXPECT_EQ(t.c_cc[VSTART], 17);
        EXPECT_EQ(t.c_cc[VSTOP], 19);
    }
}

TEST(ConfigTermios, AnySpeedThroughBOTHER) {
    for (int baud : {50, 300, 9600, 14400, 56000, 115200, 4000000}) {
        SCOPED_TRACE(baud);
        struct termios2 t {};
        t.c_cflag = B9600 | (B9600 << IBSHIFT);
        ConfigurarTermios(t, TConfigSerial{baud, 8, 'N', 0, false, false});
        EXPECT_EQ(t.c_cflag & CBAUD, tcflag_t(BOTHER));
        EXPECT_EQ((t.c_cflag >> IBSHIFT) & CBAUD, tcflag_t(BOTHER));
        EXPECT_EQ(t.c_ospeed, speed_t(baud));
        EXPECT_EQ(t.c_ispeed, speed_t(baud));
    }
}

TEST(ConfigTermios, RawModeStartingFromACookedTerminal) {
    // A terminal in its cooked state: echo, canonical lines, CR/NL translation,
    // output processing, hang-up on close, everything set that raw mode clears.
    struct termios2 t {};
    t.c_iflag = ICRNL | IXON | IXANY | IMAXBEL | BRKINT | ISTRIP | IGNPAR | PARMRK | INLCR | IGNCR;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    t.c_cflag = CS7 | PARENB | PARODD | CSTOPB | HUPCL | CRTSCTS | B9600;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 5;
    ConfigurarTermios(t, TConfigSerial{});
    EXPECT_EQ(t.c_iflag, 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN), 0u);
    EXPECT_EQ(t.c_cflag & ~tcflag_t(CBAUD | CIBAUD),
              tcflag_t(CS8 | CREAD | CLOCAL)); // 8N1, no hang-up on close, no flow control
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}
