#pragma once
// The line settings of the serial layer turned into a Windows DCB, as a pure function
// so the mapping can be checked without a port.
#include "ConfigSerial.h"

#include <windows.h>

// Starts from the port's current DCB `d` and sets binary mode, the settings above and
// nothing else: any baud rate; parity none, odd, even, mark or space, checked unless
// "N"; one and a half stop bits with 5 data bits and two otherwise (what a UART
// does), as on Linux; XON 17 and XOFF 19 with limits of 1024 for software flow; CTS
// and RTS handshake for hardware flow, RTS held on otherwise; DTR held on, DSR
// ignored for flow (a DTR/DSR handshake only waits for DSR); no character replaced,
// nothing stripped, and no error that stops the transfers.
void ConfigurarDCB(DCB& d, const TConfigSerial& c);
