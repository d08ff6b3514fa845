#include "PortaAusente.h"

// Far above what a machine or a Wine prefix links (COM1 and the few the tests' peers
// make), and still a COMn name, which the serial layer opens as \\.\COM250.
QString PortaSerialAusente() {
    return QStringLiteral("COM250");
}
