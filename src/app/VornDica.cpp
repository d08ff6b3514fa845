#include "VornDica.h"

QString DicaComoTexto(const QString& Texto) {
    if (Texto.isEmpty()) return {};
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + Texto.toHtmlEscaped() +
           QStringLiteral("</p>");
}
