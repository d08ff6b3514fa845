#pragma once
// What the system says of a serial port's name before the service opens it, for the
// checks at start (VornConfigPortaLinux.cpp, VornConfigPortaWindows.cpp).
#include <QString>

// A path with nothing behind it yet that the device will read as serial once a
// character device appears there: an adapter not plugged in, a link its driver will
// create.  (Until then the device takes it for a file.)
bool DispositivoPorVir(const QString& porta);

// A serial port's name that leads to a device the service could open and wait on for
// ever without it being a terminal (/dev/null, a disk, a sound card).
bool DispositivoSemTerminal(const QString& porta);
