#include "VornPortas.h"

#include <QRegularExpression>

TVornDeviceType DeduzirTipoPorta(const QString& APorta, const QStringList& Impressoras, bool Dispositivo) {
    const auto comeca = [&](const char* prefixo) {
        return APorta.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive);
    };
    if (APorta == QLatin1String("*")) return dtRawPrinter;
    if (comeca("TCP:")) return dtTCP;
    if (comeca("RAW:")) return dtRawPrinter;
    if (APorta.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive) || comeca("FILE:")) return dtFile;
    if (comeca("LPT")) return dtParallel;
    if (comeca("COM") || APorta.startsWith(QLatin1String("\\\\.\\")) || Dispositivo) return dtSerial;
    if (!APorta.isEmpty() && QStringLiteral("USB|DLL").contains(APorta.left(3), Qt::CaseInsensitive))
        return dtHook;
    if (Impressoras.contains(APorta, Qt::CaseInsensitive)) return dtRawPrinter;
    if (APorta.contains(u'\\') || APorta.contains(u'/')) return dtFile;
    return dtRawPrinter;
}

QString NomeDaPorta(const QString& APorta) {
    static const QRegularExpression numerada(QStringLiteral("^(COM|LPT)[0-9]+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return numerada.match(APorta).hasMatch() ? APorta.toUpper() : APorta;
}
