// The line settings -> DCB mapping, without a port.
#include "ConfigDCB.h"

#include <gtest/gtest.h>

TEST(ConfigDCB, MapsTheLineSettings) {
    struct Caso {
        TConfigSerial config;
        BYTE bits, paridade, parada;
        bool xonXoff, rtsCts;
    };
    const Caso casos[] = {
        {{9600, 8, 'N', 0, false, false}, 8, NOPARITY, ONESTOPBIT, false, false},
        {{4800, 7, 'E', 0, false, false}, 7, EVENPARITY, ONESTOPBIT, false, false},
        {{9600, 8, 'o', 0, false, false}, 8, ODDPARITY, ONESTOPBIT, false, false}, // lower case
        {{9600, 7, 'M', 0, false, false}, 7, MARKPARITY, ONESTOPBIT, false, false},
        {{9600, 7, 'S', 0, false, false}, 7, SPACEPARITY, ONESTOPBIT, false, false},
        {{9600, 8, 'X', 0, false, false}, 8, NOPARITY, ONESTOPBIT, false, false}, // unknown letter
        // 1.5 stop bits exist with 5 data bits only; a UART gives 2 otherwise.
        {{9600, 5, 'N', 1, false, false}, 5, NOPARITY, ONE5STOPBITS, false, false},
        {{9600, 6, 'N', 1, false, false}, 6, NOPARITY, TWOSTOPBITS, false, false},
        {{9600, 8, 'N', 2, false, false}, 8, NOPARITY, TWOSTOPBITS, false, false},
        {{9600, 8, 'N', 0, true, false}, 8, NOPARITY, ONESTOPBIT, true, false},
        {{9600, 8, 'N', 0, false, true}, 8, NOPARITY, ONESTOPBIT, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.config.Data << c.config.Paridade << c.config.Stop << " soft "
                                        << c.config.SoftFlow << " hard " << c.config.HardFlow);
        DCB d{};
        d.fAbortOnError = TRUE; // a port left so by another program
        d.fOutxDsrFlow = TRUE;
        ConfigurarDCB(d, c.config);
        EXPECT_EQ(d.DCBlength, sizeof(DCB));
        EXPECT_EQ(d.BaudRate, DWORD(c.config.Baud));
        EXPECT_TRUE(d.fBinary);
        EXPECT_EQ(d.ByteSize, c.bits);
        EXPECT_EQ(d.Parity, c.paridade);
        EXPECT_EQ(bool(d.fParity), c.paridade != NOPARITY);
        EXPECT_EQ(d.StopBits, c.parada);
        EXPECT_EQ(bool(d.fOutX), c.xonXoff);
        EXPECT_EQ(bool(d.fInX), c.xonXoff);
        EXPECT_EQ(d.XonChar, 17);
        EXPECT_EQ(d.XoffChar, 19);
        EXPECT_EQ(d.XonLim, 1024);
        EXPECT_EQ(d.XoffLim, 1024);
        EXPECT_EQ(bool(d.fOutxCtsFlow), c.rtsCts);
        EXPECT_EQ(d.fRtsControl, DWORD(c.rtsCts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE));
        EXPECT_EQ(d.fDtrControl, DWORD(DTR_CONTROL_ENABLE));
        EXPECT_FALSE(d.fOutxDsrFlow);
        EXPECT_FALSE(d.fAbortOnError);
    }
}

TEST(ConfigDCB, AnySpeed) {
    for (const int baud : {50, 300, 9600, 14400, 56000, 115200, 4000000}) {
        DCB d{};
        ConfigurarDCB(d, TConfigSerial{baud, 8, 'N', 0, false, false});
        EXPECT_EQ(d.BaudRate, DWORD(baud));
    }
}
