#pragma once
// Serial-port discovery by number: "COM1" ... "COMn" for each port that exists.
#include <QStringList>

// Clears `AStringList`, then tries "COM1" to "COM" + `UltimaPorta`.  A port is listed
// unless opening it reports code 2 (the port does not exist): a port held by another
// program is listed too.  A port that opens is closed again untouched: purging its
// queues or moving its lines would lose the bytes of a session another program has on
// it (Wine lets a second program open a port already open).
void AcharPortasSeriais(QStringList& AStringList, int UltimaPorta);
