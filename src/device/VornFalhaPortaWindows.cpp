#include "VornRemedioPorta.h"

#include "VornFalhaPorta.h"

#include <windows.h>

// The device prefix a name may carry says nothing to a user.
QString CaminhoMostrado(const QString& porta) {
    return porta.startsWith(QLatin1String("\\\\.\\")) ? porta.mid(4) : porta;
}

bool PortaInexistente(int codigo) {
    return codigo == ERROR_FILE_NOT_FOUND || codigo == ERROR_PATH_NOT_FOUND;
}

QString RemedioPorta(int codigo, const QString& caminho) {
    switch (codigo) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // Windows says "denied" for a port another program holds open.
        return QStringLiteral("held by another program, or not open to this user; close the program that "
                              "uses %1 (a terminal, another scale program, a service) and try again")
            .arg(caminho);
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return QStringLiteral("%1 is not a serial port").arg(caminho);
    default:
        return QString();
    }
}

QString QuemSeguraPorta(const QString&, const QString&) {
    // Windows does not say which program holds a port.
    return QString();
}
