/*
 * Decides whether an HTTP request may be served and builds the CORS and cookie headers that go
 * with the answer. Avaliar checks host, then origin, then token, and the first failure gives the
 * verdict. OrigemPropria and the allowed list are shared by that check and by CabecalhosCors, so a
 * foreign origin is granted CORS under the same rule that admits it. The configuration is set
 * once, at construction, and only read afterwards.
 */
#include "VornAcesso.h"

#include <QHostAddress>
#include <QUrl>

namespace {
// The host of a Host header, without the port: "127.0.0.1:8765" -> "127.0.0.1",
// "[::1]:8765" -> "::1".
QString HostSemPorta(const QByteArray& host) {
    const QUrl url(QStringLiteral("http://") + QString::fromLatin1(host));
    // A malformed header gives an empty name, which HostLocal refuses as neither localhost nor an
    // address.
    return url.isValid() ? url.host() : QString();
}

bool HostLocal(const QByteArray& host) {
    const QString nome = HostSemPorta(host);
    if (nome.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress endereco(nome);
    return !endereco.isNull() && endereco.isLoopback();
}
} // namespace

TVornAcesso::TVornAcesso(TVornConfigAcesso config) : fConfig(std::move(config)) {}

bool TVornAcesso::OrigemPropria(const TVornPedidoHttp& p) const {
    const QByteArray origem = p.Cabecalho("origin");
    return origem == "http://" + p.Cabecalho("host");
}

TVornAcesso::TVeredito TVornAcesso::Avaliar(const TVornPedidoHttp& p, bool semToken) const {
    if (!ComToken() && !HostLocal(p.Cabecalho("host"))) return TVeredito::HostRecusado;
    const QByteArray origem = p.Cabecalho("origin");
    if (!origem.isEmpty() && !OrigemPropria(p) &&
        !fConfig.OrigensPermitidas.contains(QString::fromLatin1(origem)))
        return TVeredito::OrigemRecusada;
    if (!ComToken() || semToken) return TVeredito::Permitido;
    const QByteArray autorizacao = p.Cabecalho("authorization");
    if (autorizacao.startsWith("Bearer ") && TokenConfere(autorizacao.mid(7).trimmed()))
        return TVeredito::Permitido;
    // The "=" in the prefix keeps a longer cookie name from matching. A wrong Bearer token does
    // not end the check; the cookies are still tried.
    const QByteArray prefixo = QByteArray(NomeCookie) + '=';
    for (const QByteArray& cookie : p.Cabecalho("cookie").split(';')) {
        const QByteArray c = cookie.trimmed();
        if (c.startsWith(prefixo) && TokenConfere(c.mid(prefixo.size()))) return TVeredito::Permitido;
    }
    return TVeredito::SemToken;
}

bool TVornAcesso::Preflight(const TVornPedidoHttp& p) {
    return p.Metodo == "OPTIONS" && !p.Cabecalho("origin").isEmpty() &&
           !p.Cabecalho("access-control-request-method").isEmpty();
}

TVornCabecalhos TVornAcesso::CabecalhosCors(const TVornPedidoHttp& p) const {
    const QByteArray origem = p.Cabecalho("origin");
    if (origem.isEmpty() || OrigemPropria(p) ||
        !fConfig.OrigensPermitidas.contains(QString::fromLatin1(origem)))
        return {};
    // Vary tells caches that the reply depends on the Origin, so one origin's grant is not reused
    // for another.
    return {{"Access-Control-Allow-Origin", origem}, {"Vary", "Origin"}};
}

TVornCabecalhos TVornAcesso::CabecalhosPreflight(const TVornPedidoHttp& p) const {
    TVornCabecalhos c = CabecalhosCors(p);
    // Without a CORS grant the preflight gets no permissions at all.
    if (c.isEmpty()) return c;
    c.emplace_back("Access-Control-Allow-Methods", "GET");
    c.emplace_back("Access-Control-Allow-Headers", "Authorization");
    c.emplace_back("Access-Control-Max-Age", "600");
    if (p.Cabecalho("access-control-request-private-network").compare("true", Qt::CaseInsensitive) == 0)
        c.emplace_back("Access-Control-Allow-Private-Network", "true");
    return c;
}

bool TVornAcesso::TokenNaConsulta(const TVornPedidoHttp& p) const {
    // The value is fully decoded so that a token with percent escapes in the query compares equal
    // to the configured bytes.
    return ComToken() &&
           TokenConfere(p.Consulta.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8());
}

QByteArray TVornAcesso::CookieDoToken() const {
    return QByteArray(NomeCookie) + '=' + fConfig.Token + "; Path=/; HttpOnly; SameSite=Strict";
}

bool TVornAcesso::TokenConfere(const QByteArray& dado) const {
    // Every byte is compared whatever the first difference: the time a refusal takes
    // tells nothing about the token.
    const QByteArray& token = fConfig.Token;
    // The lengths seed the difference, so a mere prefix fails: 2 bytes against 3 give 2 ^ 3 = 1.
    // The index wraps around the token when the given text is longer, and an empty token, which
    // would make the remainder divide by zero, is replaced by 0 and matches nothing.
    unsigned diferenca = unsigned(dado.size() ^ token.size());
    for (qsizetype i = 0; i < dado.size(); ++i)
        diferenca |= unsigned(uchar(dado[i]) ^ uchar(token.isEmpty() ? 0 : token[i % token.size()]));
    return diferenca == 0 && !token.isEmpty();
}
