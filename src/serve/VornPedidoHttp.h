#pragma once
// TVornPedidoHttp: one HTTP request as the endpoints see it, whatever engine read it.
// It carries no body: the engine refuses any request that announces one before reading it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

using TVornCabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct TVornPedidoHttp {
    QByteArray Metodo; // "GET", "OPTIONS", ... (HEAD arrives as "GET": the engine drops the body)
    QString Caminho;   // decoded path, e.g. /v1/scales/scale1/weight
    QUrlQuery Consulta;
    TVornCabecalhos Cabecalhos;
    bool Upgrade = false; // asks to become a WebSocket

    // The value of header `nome` (any case); empty when absent.
    QByteArray Cabecalho(const QByteArray& nome) const;
};

// The body of every error answer: {"error": texto, "status": status}.
QByteArray JsonDeErro(int status, const QString& texto);
