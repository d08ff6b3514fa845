#pragma once
// TVornApi: the service's HTTP and WebSocket endpoints, all JSON:
//   GET /                              the live page (?token=... sets the token cookie)
//   GET /v1/scales                     every scale: settings, state, last reading
//   GET /v1/scales/{id}/weight         a fresh reading (?timeout=MS, default 2000;
//                                      &stable=1 reads until stable or the time-out)
//   GET /v1/scales/{id}/last           the last reading, no I/O
//   GET /v1/ports                      the serial ports present
//   GET /v1/health, GET /metrics       state and counters (JSON; Prometheus text)
//   GET /v1/openapi.json               this API described in OpenAPI 3.1
//   GET /v1/client.js                  an ES module for web pages: readWeight(), live()
//   WebSocket /v1/live, /v1/scales/{id}/live   live records (TVornAoVivo)
// Errors are {"error": text, "status": code}: 400 bad query value, 401 token missing or
// wrong, 403 host or origin refused, 404 unknown path or scale, 405 method, 426 a live
// path without the WebSocket upgrade, 503 a scale offline or with 8 requests waiting, a
// reading still queued at its time-out (the time-out counts from the request's
// arrival), or the service stopping.  A live path's upgrade is refused the same way,
// before the handshake.  What the engine refuses itself (413, 414, 431) never gets here.
#include "VornAcesso.h"
#include "VornRespostaHttp.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>

class TVornAoVivo;
class TVornCentral;

class TVornApi {
public:
    static constexpr int TempoPadraoMs = 2000;
    static constexpr int TempoMaximoMs = 60000;

    TVornApi(TVornCentral& central, const TVornAcesso& acesso, TVornAoVivo& aoVivo);

    void Atender(const TVornPedidoHttp& p, const std::shared_ptr<TVornRespostaHttp>& r);
    void AbrirWebSocket(const TVornPedidoHttp& p, const std::shared_ptr<TVornRespostaUpgrade>& r);

private:
    // Each refused origin is logged once, up to this many; then only how many requests
    // were refused, at 1, 2, 4, 8, ...
    static constexpr qsizetype OrigensRegistradas = 32;

    // The status and text of a refusal, its origin logged.
    std::pair<int, QString> Recusa(TVornAcesso::TVeredito veredito, const TVornPedidoHttp& p);
    void RegistrarOrigem(const QByteArray& origem);

    TVornCentral& fCentral;
    const TVornAcesso& fAcesso;
    TVornAoVivo& fAoVivo;
    QSet<QByteArray> fOrigensRegistradas;
    quint64 fOutrasRecusas = 0;
};
