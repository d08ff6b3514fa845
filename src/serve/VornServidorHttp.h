#pragma once
// TVornServidorHttp: the only unit that touches Qt's HTTP server, a technical preview
// in Qt 6.4 whose interface changes in later versions.  Every request reaches one
// handler as a plain TVornPedidoHttp with a reply object that may be written later;
// every accepted WebSocket reaches another handler with the request it came with.
//
// What Qt 6.4 does, and this class takes care of: a WebSocket upgrade must see nothing
// written before the 101 (so upgrades are left alone here); a reply written after the
// client has gone reads freed memory (so the reply checks the connection first); a
// request body is read whole before any handler runs (so its size is reported, for the
// caller to refuse); a connection stays open whatever the client asked (so a reply to
// "Connection: close" closes it).
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <QtHttpServer/QAbstractHttpServer>

#include <functional>
#include <memory>

class QHttpServerResponder;
class QTcpSocket;
class QWebSocket;

using TVornCabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct TVornPedidoHttp {
    QByteArray Metodo; // "GET", "OPTIONS", ... ("GET" for a WebSocket)
    QString Caminho;   // decoded path, e.g. /v1/scales/scale1/weight
    QUrlQuery Consulta;
    TVornCabecalhos Cabecalhos;
    qint64 TamanhoCorpo = 0; // body bytes received or declared
    bool Upgrade = false;    // asks to become a WebSocket

    // The value of header `nome` (any case); empty when absent.
    QByteArray Cabecalho(const QByteArray& nome) const;
};

// One reply.  Written once; silently dropped when the client has gone.  With `fechar`
// the connection closes once the reply is out.
class TVornRespostaHttp {
public:
    TVornRespostaHttp(QHttpServerResponder&& responder, QTcpSocket* socket, bool fechar);
    ~TVornRespostaHttp();
    TVornRespostaHttp(const TVornRespostaHttp&) = delete;
    TVornRespostaHttp& operator=(const TVornRespostaHttp&) = delete;

    void Enviar(int status, const TVornCabecalhos& cabecalhos, const QByteArray& corpo);
    // `f` runs once, on the main thread, if the client's connection goes before the
    // reply is sent (at once when it has gone already); an answer that nobody waits
    // for any more need not be worked out.
    void AoDesligar(std::function<void()> f);

private:
    std::unique_ptr<QHttpServerResponder> fResponder;
    QPointer<QTcpSocket> fSocket;
    bool fFechar;
    QMetaObject::Connection fDesligou;
};

class TVornServidorHttp : public QAbstractHttpServer {
    Q_OBJECT
public:
    using TAoPedir = std::function<void(const TVornPedidoHttp&, std::shared_ptr<TVornRespostaHttp>)>;
    using TAoAbrirWebSocket = std::function<void(const TVornPedidoHttp&, std::unique_ptr<QWebSocket>)>;

    TVornServidorHttp(TAoPedir aoPedir, TAoAbrirWebSocket aoAbrirWebSocket, QObject* parent = nullptr);

    // Listens on `endereco`:`porta` (0 picks a free port); the port bound, or 0 when the
    // address cannot be bound.
    quint16 Escutar(const QHostAddress& endereco, quint16 porta);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    TAoPedir fAoPedir;
    TAoAbrirWebSocket fAoAbrirWebSocket;
};
