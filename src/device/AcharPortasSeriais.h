#pragma once
// Serial-port discovery by number: "COM1" ... "COMn" for each port that exists.
#include <QStringList>

// Clears `AStringList`, then tries "COM1" to "COM" + `UltimaPorta` with a serial port
// object of its own that never raises.  A port is listed unless opening it reports code 2
// (the port does not exist): a port held by another program is listed too.  A port that
// opens is briefly open (RTS and DTR raised, queues purged) and closed again.
void AcharPortasSeriais(QStringList& AStringList, int UltimaPorta);
