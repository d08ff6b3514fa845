#pragma once
// The line settings of the serial layer turned into termios2 flags, as a pure
// function so the mapping can be checked without a port (pseudo-terminals ignore
// parity and data bits).
//
// Includes <asm/termbits.h>: a unit that includes this header must not include
// <termios.h> (the two define `struct termios` differently).
#include "ConfigSerial.h"

#include <asm/termbits.h>

// Starts from the port's current settings `t` and sets binary mode, the settings
// above and nothing else: any baud rate through BOTHER in both directions; mark and
// space parity through CMSPAR, with input parity checking on unless "N"; one and a
// half stop bits as CSTOPB (a UART gives 1.5 with 5 data bits, 2 otherwise); XON 17
// and XOFF 19 in both directions for software flow; CRTSCTS for hardware flow; reads
// that never wait (VMIN 0, VTIME 0); the modem lines ignored for carrier (CLOCAL).
void ConfigurarTermios(struct termios2& t, const TConfigSerial& c);
