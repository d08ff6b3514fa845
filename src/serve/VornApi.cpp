#include "VornApi.h"

#include "PortasSeriais.h"
#include "VornAcesso.h"
#include "VornAoVivo.h"
#include "VornCentral.h"
#include "VornClienteAoVivo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {
enum class TRecurso {
    Pagina,
    Balancas,
    Peso,
    Ultima,
    AoVivo,
    Portas,
    Saude,
    Metricas,
    Documento,
    Cliente,
    Nenhum
};
// A default one means that the path names nothing, which is what Rotear's empty returns rely on.
struct TRota {
    TRecurso Recurso = TRecurso::Nenhum;
    QString Id; // the scale of /v1/scales/{id}/...; empty for all
};

// Matches by the number of parts between slashes. "/v1/live" splits into "", "v1" and "live",
// three parts; "/v1/scales/b1/weight" into five, with the id in s[3]. A trailing slash adds an
// empty part, so "/v1/live/" has four and matches nothing. The id isn't looked up here: callers
// must check that the scale exists.
TRota Rotear(const QString& caminho) {
    if (caminho == QLatin1String("/")) return {TRecurso::Pagina, {}};
    if (caminho == QLatin1String("/metrics")) return {TRecurso::Metricas, {}};
    const QStringList s = caminho.split(QLatin1Char('/'));
    if (s.size() < 3 || !s[0].isEmpty() || s[1] != QLatin1String("v1")) return {};
    if (s.size() == 3) {
        if (s[2] == QLatin1String("scales")) return {TRecurso::Balancas, {}};
        if (s[2] == QLatin1String("live")) return {TRecurso::AoVivo, {}};
        if (s[2] == QLatin1String("ports")) return {TRecurso::Portas, {}};
        if (s[2] == QLatin1String("health")) return {TRecurso::Saude, {}};
        if (s[2] == QLatin1String("openapi.json")) return {TRecurso::Documento, {}};
        if (s[2] == QLatin1String("client.js")) return {TRecurso::Cliente, {}};
        return {};
    }
    if (s.size() != 5 || s[2] != QLatin1String("scales") || s[3].isEmpty()) return {};
    if (s[4] == QLatin1String("weight")) return {TRecurso::Peso, s[3]};
    if (s[4] == QLatin1String("last")) return {TRecurso::Ultima, s[3]};
    if (s[4] == QLatin1String("live")) return {TRecurso::AoVivo, s[3]};
    return {};
}

QByteArray Json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QByteArray Json(const QJsonArray& a) {
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

QJsonObject JsonDaBalanca(const TVornCentral::TEstado& e) {
    const TVornConfigBalanca& c = e.Config;
    QJsonObject o;
    o.insert(QStringLiteral("id"), c.Id);
    o.insert(QStringLiteral("model"), NomeModelo(c.Modelo));
    o.insert(QStringLiteral("port"), c.Porta);
    o.insert(QStringLiteral("params"), c.Params);
    o.insert(QStringLiteral("mode"), QLatin1String(NomeModo(c.Modo)));
    o.insert(QStringLiteral("interval_ms"), c.IntervaloMs);
    o.insert(QStringLiteral("online"), e.Online());
    o.insert(QStringLiteral("detail"), e.Detalhe);
    // Both arms are wrapped in QJsonValue because the conditional needs one type; a scale not read
    // yet shows null.
    o.insert(QStringLiteral("last"),
             e.Ultima ? QJsonValue(e.Ultima->ParaJson()) : QJsonValue(QJsonValue::Null));
    return o;
}

QJsonObject JsonDaSaude(const TVornCentral::TEstado& e) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), e.Config.Id);
    o.insert(QStringLiteral("online"), e.Online());
    // QJsonValue takes no unsigned 64-bit integer, hence the casts of the counters.
    o.insert(QStringLiteral("reconnects"), qint64(e.Reconexoes));
    o.insert(QStringLiteral("readings"), qint64(e.Leituras));
    o.insert(QStringLiteral("errors"), qint64(e.Erros));
    return o;
}

// Writes each metric as its HELP and TYPE lines followed by its samples, because the Prometheus
// text format wants the samples of one metric together. That is why the outer loop runs over the
// series and the inner one over the scales, giving lines such as vornbal_scale_online{scale="b1"}
// 1.
QByteArray Metricas(const TVornCentral& central, const TVornAoVivo& aoVivo) {
    struct TSerie {
        const char* nome;
        const char* tipo;
        const char* ajuda;
        // A plain function pointer is enough since the lambdas in the table capture nothing.
        qint64 (*valor)(const TVornCentral::TEstado&);
    };
    const TSerie series[] = {
        {"vornbal_scale_online", "gauge", "1 while the scale's port is open",
         [](const TVornCentral::TEstado& e) { return qint64(e.Online()); }},
        {"vornbal_scale_readings_total", "counter", "Readings taken",
         [](const TVornCentral::TEstado& e) { return qint64(e.Leituras); }},
        {"vornbal_scale_errors_total", "counter", "Readings with status error",
         [](const TVornCentral::TEstado& e) { return qint64(e.Erros); }},
        {"vornbal_scale_reconnects_total", "counter", "Times the scale came back online",
         [](const TVornCentral::TEstado& e) { return qint64(e.Reconexoes); }},
        {"vornbal_scale_waiting_requests", "gauge", "Requests for a fresh reading queued or at the scale",
         [](const TVornCentral::TEstado& e) { return qint64(e.Esperando); }},
    };
    QByteArray texto;
    const auto cabecalho = [&](const char* nome, const char* tipo, const char* ajuda) {
        texto += QByteArray("# HELP ") + nome + ' ' + ajuda + "\n# TYPE " + nome + ' ' + tipo + '\n';
    };
    for (const TSerie& s : series) {
        cabecalho(s.nome, s.tipo, s.ajuda);
        for (const QString& id : central.Ids())
            texto += QByteArray(s.nome) + "{scale=\"" + id.toUtf8() + "\"} " +
                     QByteArray::number(s.valor(*central.Estado(id))) + '\n';
    }
    // These three belong to the service as a whole, so they carry no scale label, and their values
    // are read as the table is built.
    const struct {
        const char* nome;
        const char* tipo;
        const char* ajuda;
        qint64 valor;
    } aoVivoSeries[] = {
        {"vornbal_live_clients", "gauge", "WebSocket clients connected", aoVivo.Clientes()},
        {"vornbal_live_queued_messages", "gauge", "Messages waiting for slow WebSocket clients",
         aoVivo.NaFila()},
        {"vornbal_live_dropped_messages_total", "counter",
         "Oldest messages dropped for WebSocket clients that read too slowly", aoVivo.Descartadas()},
    };
    for (const auto& s : aoVivoSeries) {
        cabecalho(s.nome, s.tipo, s.ajuda);
        texto += QByteArray(s.nome) + ' ' + QByteArray::number(s.valor) + '\n';
    }
    return texto;
}

QJsonArray JsonDasPortas() {
    QJsonArray portas;
    for (const TPortaEncontrada& p : ListarPortasSeriais()) {
        QJsonObject o;
        o.insert(QStringLiteral("path"), p.Caminho);
        o.insert(QStringLiteral("description"), p.DescricaoInglesa);
        o.insert(QStringLiteral("by_id"),
                 p.PorId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(p.PorId));
        portas.append(o);
    }
    return portas;
}

// A query value for `chave`: absent (nullopt with ok), or whole and within bounds.
std::optional<int> Inteiro(const QUrlQuery& q, const QString& chave, int minimo, int maximo, bool& ok) {
    // Absence leaves ok true, so the caller can put its default in place. A value that is present
    // but empty or not a number makes toInt clear ok, and one out of bounds clears it below: with
    // bounds 1 to 60000, "70000" parses and is still refused. The number is returned even then, so
    // ok must be read before the result is used.
    ok = true;
    if (!q.hasQueryItem(chave)) return std::nullopt;
    const int valor = q.queryItemValue(chave).toInt(&ok);
    ok = ok && valor >= minimo && valor <= maximo;
    return valor;
}

// Holds all that an answer needs: the CORS headers worked out from the request at the start, and a
// share of the response. It keeps no reference to the request, so a copy can wait in the hub's
// callback and answer after the request's handler has returned.
class TResponder {
public:
    TResponder(const TVornAcesso& acesso, const TVornPedidoHttp& p, std::shared_ptr<TVornRespostaHttp> r)
        : fCors(acesso.CabecalhosCors(p)), fResposta(std::move(r)) {}

    void Enviar(int status, const QByteArray& tipo, const QByteArray& corpo,
                TVornCabecalhos extra = {}) const {
        TVornCabecalhos c = fCors;
        // An answer without a body, such as the redirect, passes an empty type and gets no
        // Content-Type.
        if (!tipo.isEmpty()) c.emplace_back("Content-Type", tipo);
        // Readings and states age at once, so no cache may keep an answer and serve it again.
        c.emplace_back("Cache-Control", "no-store");
        c.append(extra);
        fResposta->Enviar(status, c, corpo);
    }
    void Json(int status, const QByteArray& corpo, TVornCabecalhos extra = {}) const {
        Enviar(status, "application/json", corpo, std::move(extra));
    }
    void Erro(int status, const QString& texto, TVornCabecalhos extra = {}) const {
        Json(status, JsonDeErro(status, texto), std::move(extra));
    }
    // A file the service carries in its resources, e.g. "index.html".
    void Arquivo(const char* nome, const QByteArray& tipo) const {
        QFile arquivo(QStringLiteral(":/vornbal/") + QLatin1String(nome));
        arquivo.open(QIODevice::ReadOnly);
        Enviar(200, tipo, arquivo.readAll());
    }

private:
    TVornCabecalhos fCors;
    std::shared_ptr<TVornRespostaHttp> fResposta;
};

// The answer to a request for a fresh reading, however it ended (see
// TVornCentral::TFim); a path naming an unknown scale is answered here too.
void ResponderFim(const TResponder& responder, const QString& id, TVornCentral::TFim fim,
                  const TVornLeitura& leitura, int segundosAteVaga = 1) {
    using TFim = TVornCentral::TFim;
    switch (fim) {
    case TFim::Lida:
        return responder.Json(200, leitura.JsonCompacto());
    case TFim::Desconhecida:
        return responder.Erro(404, QStringLiteral("unknown scale '%1'").arg(id));
    case TFim::Offline:
        return responder.Erro(503, QStringLiteral("scale offline"));
    case TFim::Ocupada:
        return responder.Erro(503, QStringLiteral("too many requests waiting for this scale"),
                              {{"Retry-After", QByteArray::number(segundosAteVaga)}});
    case TFim::Prazo:
        return responder.Erro(503, QStringLiteral("no reading within the timeout"));
    case TFim::Parada:
        return responder.Erro(503, QStringLiteral("service stopping"));
    }
}

// The status and text of a refusal by the access rules.
std::pair<int, QString> TextoDaRecusa(TVornAcesso::TVeredito v, const TVornPedidoHttp& p) {
    switch (v) {
    case TVornAcesso::TVeredito::HostRecusado:
        return {403, QStringLiteral("host not allowed")};
    case TVornAcesso::TVeredito::OrigemRecusada:
        return {403, QStringLiteral("origin %1 not allowed").arg(QString::fromLatin1(p.Cabecalho("origin")))};
    case TVornAcesso::TVeredito::SemToken:
        return {401, QStringLiteral("token missing or wrong")};
    case TVornAcesso::TVeredito::Permitido:
        break;
    }
    return {200, QString()};
}
} // namespace

TVornApi::TVornApi(TVornCentral& central, const TVornAcesso& acesso, TVornAoVivo& aoVivo)
    : fCentral(central), fAcesso(acesso), fAoVivo(aoVivo) {}

void TVornApi::Atender(const TVornPedidoHttp& p, const std::shared_ptr<TVornRespostaHttp>& r) {
    const TResponder responder(fAcesso, p, r);
    const TRota rota = Rotear(p.Caminho);
    const bool preflight = TVornAcesso::Preflight(p);
    const bool trazToken =
        rota.Recurso == TRecurso::Pagina && p.Metodo == "GET" && fAcesso.TokenNaConsulta(p);
    // The client module and the document hold no secret: a page that has the token loads
    // the module like any script, then gives the token to its calls.
    const bool publico = rota.Recurso == TRecurso::Cliente || rota.Recurso == TRecurso::Documento;
    const TVornAcesso::TVeredito veredito = fAcesso.Avaliar(p, preflight || trazToken || publico);
    if (veredito != TVornAcesso::TVeredito::Permitido) {
        const auto [status, texto] = Recusa(veredito, p);
        return responder.Erro(status, texto);
    }
    if (preflight) {
        r->Enviar(204, fAcesso.CabecalhosPreflight(p), QByteArray());
        return;
    }
    if (p.Metodo != "GET")
        return responder.Erro(405, QStringLiteral("only GET"), {{"Allow", "GET, HEAD, OPTIONS"}});
    if (rota.Recurso != TRecurso::Nenhum && !rota.Id.isEmpty() && !fCentral.Estado(rota.Id))
        return ResponderFim(responder, rota.Id, TVornCentral::TFim::Desconhecida, {});

    switch (rota.Recurso) {
    case TRecurso::Pagina: {
        if (trazToken)
            return responder.Enviar(303, {}, {},
                                    {{"Location", "/"}, {"Set-Cookie", fAcesso.CookieDoToken()}});
        return responder.Arquivo("index.html", "text/html; charset=utf-8");
    }
    case TRecurso::Documento:
        return responder.Arquivo("openapi.json", "application/json");
    case TRecurso::Cliente:
        return responder.Arquivo("client.js", "text/javascript; charset=utf-8");
    case TRecurso::Balancas: {
        QJsonArray lista;
        for (const QString& id : fCentral.Ids())
            lista.append(JsonDaBalanca(*fCentral.Estado(id)));
        return responder.Json(200, Json(lista));
    }
    case TRecurso::Ultima: {
        const std::optional<TVornCentral::TEstado> e = fCentral.Estado(rota.Id);
        if (!e->Ultima) return responder.Erro(404, QStringLiteral("no reading yet"));
        return responder.Json(200, e->Ultima->JsonCompacto());
    }
    case TRecurso::Peso: {
        bool ok = false;
        const int tempo =
            Inteiro(p.Consulta, QStringLiteral("timeout"), 1, TempoMaximoMs, ok).value_or(TempoPadraoMs);
        if (!ok) return responder.Erro(400, QStringLiteral("timeout takes 1 to %1 ms").arg(TempoMaximoMs));
        const std::optional<int> estavel = Inteiro(p.Consulta, QStringLiteral("stable"), 0, 1, ok);
        if (!ok) return responder.Erro(400, QStringLiteral("stable takes 0 or 1"));
        const std::optional<quint64> numero = fCentral.PedirLeitura(
            rota.Id, tempo, estavel.value_or(0) == 1,
            [this, responder, id = rota.Id](TVornCentral::TFim fim, const TVornLeitura& l) {
                ResponderFim(responder, id, fim, l,
                             fim == TVornCentral::TFim::Ocupada ? fCentral.SegundosAteVaga(id) : 1);
            });
        if (numero) {
            TVornCentral* central = &fCentral;
            r->AoDesligar([central, n = *numero] { central->Cancelar(n); });
        }
        return;
    }
    case TRecurso::AoVivo:
        return responder.Erro(426, QStringLiteral("a WebSocket path"),
                              {{"Upgrade", "websocket"}, {"Connection", "Upgrade"}});
    case TRecurso::Portas:
        return responder.Json(200, Json(JsonDasPortas()));
    case TRecurso::Saude: {
        QJsonArray balancas;
        for (const QString& id : fCentral.Ids())
            balancas.append(JsonDaSaude(*fCentral.Estado(id)));
        QJsonObject o;
        o.insert(QStringLiteral("version"), QStringLiteral(VORNBAL_VERSION));
        o.insert(QStringLiteral("scales"), balancas);
        o.insert(QStringLiteral("live_clients"), fAoVivo.Clientes());
        return responder.Json(200, Json(o));
    }
    case TRecurso::Metricas:
        return responder.Enviar(200, "text/plain; version=0.0.4", Metricas(fCentral, fAoVivo));
    case TRecurso::Nenhum:
        break;
    }
    responder.Erro(404, QStringLiteral("no such path"));
}

std::pair<int, QString> TVornApi::Recusa(TVornAcesso::TVeredito veredito, const TVornPedidoHttp& p) {
    if (veredito == TVornAcesso::TVeredito::OrigemRecusada) RegistrarOrigem(p.Cabecalho("origin"));
    return TextoDaRecusa(veredito, p);
}

void TVornApi::RegistrarOrigem(const QByteArray& origem) {
    if (fOrigensRegistradas.contains(origem)) return;
    if (fOrigensRegistradas.size() < OrigensRegistradas) {
        fOrigensRegistradas.insert(origem);
        RegistrarServico(QStringLiteral("origin %1 refused: its pages may call the service once allow_origin "
                                        "in [service] (or --allow-origin) names it")
                             .arg(QString::fromLatin1(origem)));
        return;
    }
    // Past the first few, only how many: a page could send any number of origins.
    ++fOutrasRecusas;
    if ((fOutrasRecusas & (fOutrasRecusas - 1)) == 0)
        RegistrarServico(
            QStringLiteral("%1 more requests refused from origins beyond the first %2 (not logged "
                           "one by one)")
                .arg(fOutrasRecusas)
                .arg(OrigensRegistradas));
}

void TVornApi::AbrirWebSocket(const TVornPedidoHttp& p, const std::shared_ptr<TVornRespostaUpgrade>& r) {
    // Refused with an ordinary answer, before any handshake.
    const TResponder responder(fAcesso, p, r);
    const TRota rota = Rotear(p.Caminho);
    // A browser's WebSocket cannot carry a header, nor a cookie to a page of another site:
    // the token may come in the query.
    const TVornAcesso::TVeredito veredito = fAcesso.Avaliar(p, fAcesso.TokenNaConsulta(p));
    if (veredito != TVornAcesso::TVeredito::Permitido) {
        const auto [status, texto] = Recusa(veredito, p);
        return responder.Erro(status, texto);
    }
    if (rota.Recurso != TRecurso::AoVivo) return responder.Erro(404, QStringLiteral("no such live path"));
    if (!rota.Id.isEmpty() && !fCentral.Estado(rota.Id))
        return ResponderFim(responder, rota.Id, TVornCentral::TFim::Desconhecida, {});
    fAoVivo.Adicionar(r->Aceitar(), rota.Id);
}
