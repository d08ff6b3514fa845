#pragma once
// What Wine does not do as Windows does: a second exclusive open of a COM port
// succeeds, a pseudo-terminal has no modem lines, no real printer is behind the
// spooler.  A test of such a behaviour states it and skips under Wine (under CI too:
// no part is missing, the emulator cannot show it); it runs on Linux and on a real
// Windows.
#include <gtest/gtest.h>

// Whether this program runs under Wine (always false on Linux).
bool SobWine();

#define PULAR_SOB_WINE(oque)                                                                                 \
    do {                                                                                                     \
        if (SobWine()) GTEST_SKIP() << "Wine does not show " << (oque);                                      \
    } while (0)
