#include "VornServidorHttp.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QWebSocket>

namespace {
TVornPedidoHttp PedidoDe(const QUrl& url, const TVornCabecalhos& cabecalhos) {
    TVornPedidoHttp p;
    p.Caminho = url.path(QUrl::FullyDecoded);
    p.Consulta = QUrlQuery(url);
    p.Cabecalhos = cabecalhos;
    return p;
}

// Whether the Connection header lists `opcao` ("upgrade", "close"), in any case.
bool ConexaoPede(const TVornPedidoHttp& p, const QByteArray& opcao) {
    const QList<QByteArray> conexao = p.Cabecalho("connection").toLower().split(',');
    return std::any_of(conexao.begin(), conexao.end(),
                       [&](const QByteArray& t) { return t.trimmed() == opcao; });
}

// Connection: upgrade and Upgrade: websocket, as Qt's server hands the socket over.
bool PedeWebSocket(const TVornPedidoHttp& p) {
    return ConexaoPede(p, "upgrade") && p.Cabecalho("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}
} // namespace

QByteArray TVornPedidoHttp::Cabecalho(const QByteArray& nome) const {
    for (const auto& [chave, valor] : Cabecalhos)
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) return valor;
    return QByteArray();
}

TVornRespostaHttp::TVornRespostaHttp(QHttpServerResponder&& responder, QTcpSocket* socket, bool fechar)
    : fResponder(std::make_unique<QHttpServerResponder>(std::move(responder))), fSocket(socket),
      fFechar(fechar) {}

TVornRespostaHttp::~TVornRespostaHttp() {
    QObject::disconnect(fDesligou);
}

void TVornRespostaHttp::AoDesligar(std::function<void()> f) {
    if (!fResponder) return;
    if (!fSocket || fSocket->state() != QAbstractSocket::ConnectedState) return f();
    fDesligou = QObject::connect(fSocket, &QAbstractSocket::disconnected, fSocket, std::move(f),
                                 Qt::SingleShotConnection);
}

void TVornRespostaHttp::Enviar(int status, const TVornCabecalhos& cabecalhos, const QByteArray& corpo) {
    if (!fResponder) return;
    // Qt's responder keeps a bare pointer to the socket, which is freed when the client
    // goes: write only while the socket is still there.
    if (fSocket && fSocket->state() == QAbstractSocket::ConnectedState) {
        fResponder->writeStatusLine(QHttpServerResponder::StatusCode(status));
        for (const auto& [chave, valor] : cabecalhos)
            fResponder->writeHeader(chave, valor);
        fResponder->writeHeader("Content-Length", QByteArray::number(corpo.size()));
        if (fFechar) fResponder->writeHeader("Connection", "close");
        fResponder->writeBody(corpo);
        // Out now, not at the next turn of the event loop: the answers to waiting
        // requests are written as the service stops, after its loop has ended.
        fSocket->flush();
    }
    QObject::disconnect(fDesligou);
    fResponder.reset();
    // Qt keeps every connection open; a client that asked for close reads until it comes.
    // disconnectFromHost sends what is still buffered first.
    if (fFechar && fSocket) fSocket->disconnectFromHost();
}

TVornServidorHttp::TVornServidorHttp(TAoPedir aoPedir, TAoAbrirWebSocket aoAbrirWebSocket, QObject* parent)
    : QAbstractHttpServer(parent), fAoPedir(std::move(aoPedir)),
      fAoAbrirWebSocket(std::move(aoAbrirWebSocket)) {
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> ws = nextPendingWebSocketConnection();
            TVornCabecalhos cabecalhos;
            const QNetworkRequest& r = ws->request();
            for (const QByteArray& nome : r.rawHeaderList())
                cabecalhos.emplace_back(nome, r.rawHeader(nome));
            TVornPedidoHttp p = PedidoDe(ws->requestUrl(), cabecalhos);
            p.Metodo = "GET";
            p.Upgrade = true;
            fAoAbrirWebSocket(p, std::move(ws));
        }
    });
}

quint16 TVornServidorHttp::Escutar(const QHostAddress& endereco, quint16 porta) {
    return listen(endereco, porta);
}

bool TVornServidorHttp::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    TVornPedidoHttp p = PedidoDe(request.url(), request.headers());
    // Qt hands an upgrade to its WebSocket server after this returns; anything written
    // now would come before the 101 and break the handshake.
    if (PedeWebSocket(p)) return true;
    p.Metodo = QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method())))
                   .toUpper();
    bool ok = false;
    const qint64 declarado = p.Cabecalho("content-length").toLongLong(&ok);
    p.TamanhoCorpo = std::max<qint64>(request.body().size(), ok ? declarado : 0);
    if (!p.Cabecalho("transfer-encoding").isEmpty()) p.TamanhoCorpo = std::max<qint64>(p.TamanhoCorpo, 1);
    fAoPedir(p, std::make_shared<TVornRespostaHttp>(makeResponder(request, socket), socket,
                                                    ConexaoPede(p, "close")));
    return true;
}

void TVornServidorHttp::missingHandler(const QHttpServerRequest&, QTcpSocket*) {
    // handleRequest takes every request.
}
