#pragma once
// TVornServidorHttp: the HTTP and WebSocket engine, the only unit that knows which
// library does the work (Boost.Beast on Asio, on the I/O thread, TVornLinhaAsio).  Every
// request reaches one handler on the main thread as a TVornPedidoHttp with a reply to
// write later; every WebSocket upgrade reaches another, which accepts or refuses it.
// An accepted WebSocket's handle is used on the I/O thread: a message handed over
// there is written in the same call.  Made on the main thread, and ended there once
// the I/O thread has ended.
//
// Limits, by design rather than by setting, so that no client and no web page the
// browser opens can take the service's memory or hold up other clients:
//  - a request line over 8 KiB is answered 414; a request line and header fields
//    together over 16 KiB, 431; a request that announces a body (Content-Length above
//    0, any Transfer-Encoding), 413, before the body is read and before any other check;
//    each of these closes the connection;
//  - 10 s to send a request's headers, 60 s for an idle connection between requests;
//  - one request at a time per connection: the next is read once the answer is out,
//    so answers come in request order;
//  - HTTP/1.0 is answered in 1.0 and closed unless it asks for keep-alive; HEAD on a
//    GET path gets the GET's headers, Content-Length included, without the body;
//  - WebSocket messages from clients are capped at 4 KiB; a client whose unsent data
//    passes TVornClienteAoVivo::LimiteRetido is closed; a pong waits until the client
//    reads (a client that pings without reading stops being read).
#include "VornRespostaHttp.h"

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class TVornLinhaAsio;
struct TVornNucleoHttp; // what the engine owns on the I/O thread

class TVornServidorHttp : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t LimiteLinhaPedido = 8 * 1024;
    static constexpr std::size_t LimiteCabecalho = 16 * 1024;
    static constexpr std::size_t LimiteMensagemWs = 4 * 1024;
    static constexpr int PrazoCabecalhoMs = 10000;
    static constexpr int PrazoOciosoMs = 60000;

    using TAoPedir = std::function<void(const TVornPedidoHttp&, std::shared_ptr<TVornRespostaHttp>)>;
    using TAoAbrirWebSocket =
        std::function<void(const TVornPedidoHttp&, std::shared_ptr<TVornRespostaUpgrade>)>;

    TVornServidorHttp(TVornLinhaAsio& linha, TAoPedir aoPedir, TAoAbrirWebSocket aoAbrirWebSocket,
                      QObject* parent = nullptr);
    // Once `linha` has ended: connections still open go with its io_context.
    ~TVornServidorHttp() override;

    // Before `linha` starts: listens on every one of `enderecos` on `porta` (0 picks a port
    // free on all of them); the port bound, or 0 when an address cannot be bound.
    quint16 Escutar(const QList<QHostAddress>& enderecos, quint16 porta);

private:
    std::shared_ptr<TVornNucleoHttp> fNucleo;
};
