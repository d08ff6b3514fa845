#include "AcharPortasSeriais.h"

#include "BlockSerial.h"

#include <cerrno>

void AcharPortasSeriais(QStringList& AStringList, int UltimaPorta) {
    AStringList.clear();
    for (int i = 1; i <= UltimaPorta; ++i) {
        const QString nome = QStringLiteral("COM%1").arg(i);
        if (TBlockSerial::Sondar(nome) != ENOENT) AStringList << nome;
    }
}
