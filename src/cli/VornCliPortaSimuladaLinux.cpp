#include "VornCliPortaSimulada.h"

// A reader on Linux opens the simulator's pseudo-terminal (or its --link).
bool SimulaEmPortaSerial() {
    return false;
}
