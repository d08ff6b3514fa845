#include "PortaAusente.h"

// Serial by its name alone; opening it never creates it.
QString PortaSerialAusente() {
    return QStringLiteral("/dev/vornbal-no-such-port");
}
