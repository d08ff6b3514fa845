#pragma once
// The port names the tool refuses before it opens anything.
#include <QString>

class TVornDevice;

// Raises EUso for a port the tool cannot read: an empty name, or a name of the
// application-hook kind, which only a program that sets up the hooks can use.
void RecusarPortaInutil(const TVornDevice& device);

// " (did you mean /dev/ttyUSB0?)" for a name that looks like a serial device
// without its folder (ttyUSB0, USB0, ttyS0, ttyACM0); empty otherwise.
QString SugestaoDeDispositivo(const QString& porta);
