#include "ConfigDCB.h"

#include <cctype>

void ConfigurarDCB(DCB& d, const TConfigSerial& c) {
    d.DCBlength = sizeof(DCB);
    d.BaudRate = DWORD(c.Baud);
    d.fBinary = TRUE;
    d.ByteSize = BYTE(c.Data >= 5 && c.Data <= 8 ? c.Data : 8);

    switch (std::toupper(static_cast<unsigned char>(c.Paridade))) {
    case 'O':
        d.Parity = ODDPARITY;
        break;
    case 'E':
        d.Parity = EVENPARITY;
        break;
    case 'M':
        d.Parity = MARKPARITY;
        break;
    case 'S':
        d.Parity = SPACEPARITY;
        break;
    default:
        d.Parity = NOPARITY;
        break;
    }
    d.fParity = d.Parity != NOPARITY;

    if (c.Stop == 1)
        d.StopBits = d.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    else if (c.Stop == 2)
        d.StopBits = TWOSTOPBITS;
    else
        d.StopBits = ONESTOPBIT;

    d.fOutX = d.fInX = c.SoftFlow;
    d.XonChar = 17;
    d.XoffChar = 19;
    d.XonLim = 1024;
    d.XoffLim = 1024;
    d.fTXContinueOnXoff = TRUE;

    d.fOutxCtsFlow = c.HardFlow;
    d.fRtsControl = c.HardFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    d.fDtrControl = DTR_CONTROL_ENABLE;
    d.fOutxDsrFlow = FALSE;
    d.fDsrSensitivity = FALSE;

    d.fErrorChar = FALSE;
    d.fNull = FALSE;
    d.fAbortOnError = FALSE;
}
