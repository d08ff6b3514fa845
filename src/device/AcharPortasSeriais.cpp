#include "AcharPortasSeriais.h"

#include "BlockSerial.h"

#include <cerrno>

void AcharPortasSeriais(QStringList& AStringList, int UltimaPorta) {
    AStringList.clear();
    TBlockSerial serial; // RaiseExcept false: failures only set LastError
    for (int i = 1; i <= UltimaPorta; ++i) {
        const QString nome = QStringLiteral("COM%1").arg(i);
        try {
            serial.Connect(nome);
            if (serial.LastError() != ENOENT) AStringList << nome;
            serial.CloseSocket();
        } catch (...) {
            // One port that cannot be tried never stops the search.
        }
    }
}
