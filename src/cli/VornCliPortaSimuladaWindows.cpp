#include "VornCliPortaSimulada.h"

// Windows has no pseudo-terminals: the scale plays on a COM port.
bool SimulaEmPortaSerial() {
    return true;
}
