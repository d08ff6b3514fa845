#include "ModemNulo.h"

#include "ParLinux.h"

#include <QList>

#include <stdexcept>
#include <winsock2.h>

TModemNulo::TModemNulo() : fControle(ChamarPar(QStringLiteral("--null-modem"))) {
    const QList<QByteArray> pontas = LerLinhaDoPar(fControle).split(' ');
    if (pontas.size() != 2) {
        closesocket(SOCKET(fControle));
        throw std::runtime_error("null modem: the peer named no pair of ports");
    }
    fPontaA = QString::fromLatin1(pontas[0]);
    fPontaB = QString::fromLatin1(pontas[1]);
}

TModemNulo::~TModemNulo() {
    closesocket(SOCKET(fControle));
}
