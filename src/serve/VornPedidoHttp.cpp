/*
 * Looks up a request's headers by name and builds the JSON body of error answers.
 */
#include "VornPedidoHttp.h"

#include <QJsonDocument>
#include <QJsonObject>

// With a repeated header the first one wins.
QByteArray TVornPedidoHttp::Cabecalho(const QByteArray& nome) const {
    for (const auto& [chave, valor] : Cabecalhos)
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) return valor;
    return QByteArray();
}

QByteArray JsonDeErro(int status, const QString& texto) {
    QJsonObject o;
    o.insert(QStringLiteral("error"), texto);
    o.insert(QStringLiteral("status"), status);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
