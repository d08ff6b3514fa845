#include "VornCliPorta.h"

#include "VornCliApoio.h"

#include "VornDevice.h"

#include <QRegularExpression>

void RecusarPortaInutil(const TVornDevice& device) {
    const QString porta = device.Porta();
    if (porta.trimmed().isEmpty()) throw EUso(QStringLiteral("--port is empty"));
    if (device.IsDLLPort())
        throw EUso(QStringLiteral("port '%1' names an application hook, which vornbal cannot read%2")
                       .arg(porta, SugestaoDeDispositivo(porta)));
}

QString SugestaoDeDispositivo(const QString& porta) {
    static const QRegularExpression dispositivo(QStringLiteral("^(?:tty(S|AMA)|(?:tty)?(USB|ACM))([0-9]+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dispositivo.match(porta);
    if (!m.hasMatch()) return QString();
    // Device names are case-sensitive: the kernel's own spelling.
    const QString tipo = (m.captured(1) + m.captured(2)).toUpper();
    return QStringLiteral(" (did you mean /dev/tty%1%2?)").arg(tipo, m.captured(3));
}
