#pragma once
// TVornAcesso: who may use the service, decided in one place for every request and
// every WebSocket.
//
//  - Host: without a token the service listens on loopback only, and a request must
//    name a loopback host (127.0.0.1, localhost, [::1]): a page on another site whose
//    name was made to resolve to 127.0.0.1 (DNS rebinding) is refused.
//  - Origin: a browser's request from another site carries its Origin; it is served
//    only when that origin was allowed (--allow-origin), or is the page's own.
//  - Token: when set, every request carries it, as "Authorization: Bearer TOKEN" or as
//    the cookie that GET /?token=TOKEN sets (HttpOnly, SameSite=Strict), so that the
//    page and its WebSocket, which cannot add headers, work too; a WebSocket of a page of
//    another site (which gets no such cookie) may bring it as ?token=TOKEN.  Preflights
//    carry no credentials and need none, nor do the client module and the API document,
//    which hold no secret (a page loads the module, then gives the token to its calls).
//  - CORS: an allowed origin gets Access-Control-Allow-Origin with its own name; a
//    preflight (also the private-network one browsers send before a public page may
//    reach a local service) gets the methods and headers the API takes.
#include "VornPedidoHttp.h"

#include <QByteArray>
#include <QStringList>

struct TVornConfigAcesso {
    QStringList OrigensPermitidas; // e.g. "https://pos.example.com"
    QByteArray Token;              // empty: no token asked
};

class TVornAcesso {
public:
    enum class TVeredito { Permitido, HostRecusado, OrigemRecusada, SemToken };
    static constexpr const char* NomeCookie = "vornbal_token";

    explicit TVornAcesso(TVornConfigAcesso config);

    // Host, Origin and token, in that order.  `semToken` skips the token (preflights and
    // the request that brings it in the query).
    TVeredito Avaliar(const TVornPedidoHttp& p, bool semToken = false) const;
    // An OPTIONS request a browser sends before a cross-origin request.
    static bool Preflight(const TVornPedidoHttp& p);
    // The headers every allowed reply carries: the CORS grant for an allowed foreign origin.
    TVornCabecalhos CabecalhosCors(const TVornPedidoHttp& p) const;
    // The answer to an allowed preflight (status 204).
    TVornCabecalhos CabecalhosPreflight(const TVornPedidoHttp& p) const;

    bool ComToken() const { return !fConfig.Token.isEmpty(); }
    // GET /?token=...: the token given in the query is the right one.
    bool TokenNaConsulta(const TVornPedidoHttp& p) const;
    // The Set-Cookie value that carries the token.
    QByteArray CookieDoToken() const;

private:
    bool TokenConfere(const QByteArray& dado) const;
    bool OrigemPropria(const TVornPedidoHttp& p) const;

    TVornConfigAcesso fConfig;
};
