#include "VornAlvoHttp.h"

#include <QString>

std::optional<QUrl> UrlDoAlvo(QByteArrayView alvo, QByteArrayView host) {
    const QString texto = QString::fromLatin1(alvo);
    // Under a host of its own, a path that starts with "//" stays a path.
    if (texto.startsWith(QLatin1Char('/'))) return QUrl(QStringLiteral("http://h") + texto);
    const QUrl url(texto, QUrl::StrictMode);
    const QUrl dono(QStringLiteral("http://") + QString::fromLatin1(host), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || !url.userInfo().isEmpty() ||
        url.host().isEmpty() || !dono.isValid() || url.host() != dono.host() || url.port(80) != dono.port(80))
        return std::nullopt;
    return url;
}
