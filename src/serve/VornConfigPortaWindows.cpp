#include "VornConfigPorta.h"

// On Windows the port-name table alone decides what a name is: no file name waits to
// become a device, and a name the table reads as serial is a serial port.
bool DispositivoPorVir(const QString&) {
    return false;
}

bool DispositivoSemTerminal(const QString&) {
    return false;
}
