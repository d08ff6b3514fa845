#pragma once
// A serial port that is not there, named as this system names one, for the tests of
// a port that cannot open.  Not a "/dev/" name on Windows: there it is a file port,
// and under Wine one that lands in the host's own /dev.
#include <QString>

QString PortaSerialAusente();
