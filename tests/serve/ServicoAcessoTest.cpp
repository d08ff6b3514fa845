// Who may use the service, and what it refuses to start with: a listener beyond
// loopback without a token, a request without the token, a foreign origin or host,
// configurations that name ports it cannot serve.
#include "ApoioServico.h"
#include "Arquivo.h"
#include "ClienteTcp.h"
#include "ParteReal.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray Token = "s3cret-token-for-tests-0123456789";

QString Gravar(const QTemporaryDir& dir, const QString& nome, const QByteArray& conteudo) {
    return GravarSegredo(dir.filePath(nome), conteudo);
}

TEST(ServicoAcesso, RefusesToStartOnAnotherAddressWithoutAToken) {
    const TResultadoCli r =
        Vornbal({"serve", "--model", "balToledo", "--port", "/dev/ttyS0", "--listen", "0.0.0.0:0"},
                QByteArray(), 10000);
    EXPECT_EQ(r.saida, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--token-file"))) << r.err.toStdString();
}

TEST(ServicoAcesso, RefusedConfigurationsExitWith2AndOneLine) {
    QTemporaryDir dir;
    const QString arquivo = Gravar(dir, QStringLiteral("pesos.txt"), "keep");
    const QString curto = Gravar(dir, QStringLiteral("curto"), "short\n");
    int arquivos = 0;
    const auto ini = [&](const QByteArray& texto) {
        return Gravar(dir, QStringLiteral("s%1.ini").arg(++arquivos), texto);
    };
    const QList<QStringList> casos = {
        {"--model", "balToledo", "--port", arquivo},       // a file port
        {"--model", "balToledo", "--port", "LPT1"},        // a parallel port
        {"--model", "balToledo", "--port", "USB"},         // a hook
        {"--model", "balToledo", "--port", "RAW:printer"}, // a printer
        {"--model", "balToledo", "--port", "/dev/ttyS0", "--mode", "push"},
        {"--model", "balToledo", "--port", "/dev/ttyS0", "--id", "a/b"},
        {"--model", "balToledo", "--port", "/dev/ttyS0", "--params", "BAUD=10"},
        {"--model", "balToledo", "--port", "/dev/ttyS0", "--token-file", curto},
        {"--model", "balToledo", "--port", "/dev/ttyS0", "--allow-origin", "https://pos.example/path"},
        {"--model", "balToledo", "--port", "/dev/ttyS0", "--listen", "pos.example:80"},
        {"--config", ini("[s1]\nmodel = balToledo\nport = /dev/ttyS0\nspeed = 1\n")},
        {"--config", ini("[s1]\nmodel = balNada\nport = /dev/ttyS0\n")},
        {"--config", ini("[s1]\nmodel = balToledo\nport = /dev/ttyS0\nmode = often\n")},
        {"--config", ini("[s1]\nmodel = balToledo\nport = /dev/ttyS0\ninterval = 0\n")},
        {"--config", ini("[mqtt]\nhost = 127.0.0.1\n")},
        {"--config", ini("[s1]\nmodel = balToledo\nport = /dev/ttyS0\n"), "--model", "balToledo"},
    };
    for (const QStringList& c : casos) {
        const TResultadoCli r = Vornbal(QStringList{"serve"} + c, QByteArray(), 10000);
        EXPECT_EQ(r.saida, 2) << c.join(' ').toStdString() << " " << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
    EXPECT_EQ(LerArquivo(arquivo), QByteArray("keep"));
}

class ServicoComToken : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString(); }
    QTemporaryDir dir;
    TSimuladorCli sim{{"--model", "balToledo", "--weight", "1.25"}};
    TServicoCli servico{{"--model", "balToledo", "--port", sim.Porta(), "--token-file",
                         Gravar(dir, QStringLiteral("token"), Token + "\n"), "--allow-origin",
                         "https://pos.example"}};
    TClienteHttp http;
};

TEST_F(ServicoComToken, EveryRequestCarriesTheTokenAsHeaderOrCookie) {
    const QString peso = servico.Url("/v1/scales/scale1/last");
    EXPECT_EQ(http.Obter(peso).Status, 401);
    EXPECT_EQ(http.Obter(servico.Url("/")).Status, 401);
    EXPECT_EQ(http.Obter(peso, "GET", {{"Authorization", "Bearer wrong-token-0123456789"}}).Status, 401);
    EXPECT_EQ(http.Obter(peso, "GET", {{"Authorization", "Bearer " + Token.left(20)}}).Status, 401);
    EXPECT_EQ(
        http.Obter(servico.Url("/v1/scales/scale1/weight"), "GET", {{"Authorization", "Bearer " + Token}})
            .Status,
        200);

    // The page brings the token once in its address and gets it as a cookie.
    EXPECT_EQ(http.Obter(servico.Url("/?token=nope")).Status, 401);
    const TRespostaHttp entrada = http.Obter(servico.Url("/?token=") + QString::fromLatin1(Token));
    EXPECT_EQ(entrada.Status, 303);
    EXPECT_EQ(entrada.Cabecalho("location"), QByteArray("/"));
    const QByteArray cookie = entrada.Cabecalho("set-cookie");
    EXPECT_TRUE(cookie.startsWith("vornbal_token=" + Token + ";")) << cookie.toStdString();
    EXPECT_TRUE(cookie.contains("HttpOnly"));
    EXPECT_TRUE(cookie.contains("SameSite=Strict"));
    EXPECT_EQ(http.Obter(servico.Url("/"), "GET", {{"Cookie", "vornbal_token=" + Token}}).Status, 200);

    // The WebSocket, which cannot add headers in a browser, goes by the cookie.
    TClienteWs semToken(servico.UrlWs("/v1/live"));
    ASSERT_TRUE(RodarEventos(5000, [&] { return semToken.Fechado; }));
    EXPECT_TRUE(semToken.Erro.contains(QLatin1String("401"))) << semToken.Erro.toStdString();
    EXPECT_TRUE(semToken.Mensagens.isEmpty());
    TClienteWs comCookie(servico.UrlWs("/v1/live"), {{"Cookie", "vornbal_token=" + Token}});
    ASSERT_TRUE(comCookie.Conectar());
    EXPECT_GE(comCookie.Esperar([](const QJsonObject& m) { return m.contains("state"); }, 5000), 0);
}

TEST_F(ServicoComToken, OnlyAllowedOriginsGetACorsGrantAndPreflightsNeedNoToken) {
    const TVornCabecalhosTeste autorizado{{"Authorization", "Bearer " + Token}};
    const QString url = servico.Url("/v1/scales");

    TVornCabecalhosTeste permitido = autorizado;
    permitido.emplace_back("Origin", "https://pos.example");
    const TRespostaHttp r = http.Obter(url, "GET", permitido);
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Cabecalho("access-control-allow-origin"), QByteArray("https://pos.example"));

    TVornCabecalhosTeste alheio = autorizado;
    alheio.emplace_back("Origin", "https://evil.example");
    const TRespostaHttp recusa = http.Obter(url, "GET", alheio);
    EXPECT_EQ(recusa.Status, 403);
    EXPECT_TRUE(recusa.Cabecalho("access-control-allow-origin").isEmpty());

    // A public page reaching a local service: the preflight, private network included.
    const TRespostaHttp preflight = http.Obter(url, "OPTIONS",
                                               {{"Origin", "https://pos.example"},
                                                {"Access-Control-Request-Method", "GET"},
                                                {"Access-Control-Request-Headers", "authorization"},
                                                {"Access-Control-Request-Private-Network", "true"}});
    EXPECT_EQ(preflight.Status, 204);
    EXPECT_EQ(preflight.Cabecalho("access-control-allow-origin"), QByteArray("https://pos.example"));
    EXPECT_EQ(preflight.Cabecalho("access-control-allow-private-network"), QByteArray("true"));
    EXPECT_TRUE(preflight.Cabecalho("access-control-allow-headers").contains("Authorization"));
    EXPECT_TRUE(preflight.Cabecalho("access-control-allow-methods").contains("GET"));

    const TRespostaHttp preflightAlheio = http.Obter(
        url, "OPTIONS", {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "GET"}});
    EXPECT_EQ(preflightAlheio.Status, 403);
    EXPECT_TRUE(preflightAlheio.Cabecalho("access-control-allow-origin").isEmpty());
    EXPECT_TRUE(preflightAlheio.Cabecalho("access-control-allow-private-network").isEmpty());
}

// The service's own settings from its section, and the command line over them.
TEST(ServicoAcesso, TheServiceSectionGivesWhatItsOptionsGive) {
    QTemporaryDir dir;
    const QString token = Gravar(dir, QStringLiteral("token"), Token + "\n");
    const QString arquivo =
        Gravar(dir, QStringLiteral("s.ini"),
               "[service]\nlisten = 0.0.0.0:8099\ntoken_file = " + QFile::encodeName(token) +
                   "\nallow_origin = https://pos.example   http://127.0.0.1:8099\n");
    const TResultadoCli r = Vornbal({"serve", "--check", "--config", arquivo});
    ASSERT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_EQ(r.Linhas(),
              (QStringList{"listen: 0.0.0.0:8099", "allow origin: https://pos.example http://127.0.0.1:8099",
                           "token: from " + token}));
    const TResultadoCli linha =
        Vornbal({"serve", "--check", "--config", arquivo, "--allow-origin", "https://a.example",
                 "--allow-origin", "https://b.example", "--listen", "[::1]:9000"});
    ASSERT_EQ(linha.saida, 0) << linha.err.toStdString();
    EXPECT_EQ(linha.Linhas(),
              (QStringList{"listen: [::1]:9000", "allow origin: https://a.example https://b.example",
                           "token: from " + token}));

    const struct {
        QByteArray linha;
        QString recusa;
    } casos[] = {
        {"allow_origin = http://127.0.0.1:8099/",
         ":2 [service] allow_origin: an origin has no path, not 'http://127.0.0.1:8099/' (did you mean "
         "http://127.0.0.1:8099?)"},
        {"allow_origin = https://pos.example file:///tmp",
         ":2 [service] allow_origin: an origin such as https://pos.example.com, not 'file:///tmp'"},
        {"allow_origin = https://POS.Example",
         ":2 [service] allow_origin: browsers send this origin as https://pos.example, so "
         "'https://POS.Example' would never match"},
        {"allow_origin = https://pos.example:443",
         ":2 [service] allow_origin: browsers send this origin as https://pos.example, so "
         "'https://pos.example:443' would never match"},
        {"allow_origin = http://balança.example",
         ":2 [service] allow_origin: browsers send this origin as http://xn--balana-0ua.example, so "
         "'http://balança.example' would never match"},
        {"listen = 0.0.0.0", "listening on 0.0.0.0 needs a token (token_file in [service], or --token-file)"},
        {"port = /dev/ttyS0", ":2 [service]: unknown key 'port'"},
    };
    for (const auto& c : casos) {
        const QString ruim = Gravar(dir, QStringLiteral("ruim.ini"), "[service]\n" + c.linha + '\n');
        const TResultadoCli recusa = Vornbal({"serve", "--check", "--config", ruim});
        EXPECT_EQ(recusa.saida, 2) << c.linha.toStdString();
        const QString esperado = c.recusa.startsWith(QLatin1Char(':')) ? ruim + c.recusa : c.recusa;
        EXPECT_EQ(recusa.err, QStringLiteral("vornbal: ") + esperado + FimDaRecusa);
    }
}

// A page of another site that has the token loads the client module without it, then
// gives the token to its calls; its WebSocket, which carries no header and gets no
// cookie of another site, brings it in the query.
TEST_F(ServicoComToken, TheClientModuleAndTheDocumentNeedNoToken) {
    const TVornCabecalhosTeste daPagina{{"Origin", "https://pos.example"}};
    for (const char* caminho : {"/v1/client.js", "/v1/openapi.json"}) {
        const TRespostaHttp r = http.Obter(servico.Url(QLatin1String(caminho)), "GET", daPagina);
        EXPECT_EQ(r.Status, 200) << caminho;
        EXPECT_EQ(r.Cabecalho("access-control-allow-origin"), QByteArray("https://pos.example")) << caminho;
        // Host and origin still hold for them.
        EXPECT_EQ(http.Obter(servico.Url(QLatin1String(caminho)), "GET", {{"Origin", "https://evil.example"}})
                      .Status,
                  403)
            << caminho;
    }
    EXPECT_EQ(http.Obter(servico.Url("/v1/scales"), "GET", daPagina).Status, 401);
    TClienteWs consulta(servico.UrlWs("/v1/scales/scale1/live?token=") + QString::fromLatin1(Token),
                        daPagina);
    ASSERT_TRUE(consulta.Conectar()) << consulta.Erro.toStdString();
    TClienteWs errado(servico.UrlWs("/v1/live?token=wrong-token-0123456789"), daPagina);
    ASSERT_TRUE(RodarEventos(5000, [&] { return errado.Fechado; }));
    EXPECT_TRUE(errado.Erro.contains(QLatin1String("401"))) << errado.Erro.toStdString();
}

// Each refused origin is named in its answer and logged once; past the first 32 the
// log only counts, so no page can fill it.
TEST(ServicoAcesso, ARefusedOriginIsNamedAndLoggedOnce) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_FALSE(servico.Base().isEmpty());
    TClienteHttp http;
    const QString url = servico.Url("/v1/scales");
    for (int vez = 0; vez < 3; ++vez) {
        const TRespostaHttp r = http.Obter(url, "GET", {{"Origin", "https://evil.example"}});
        EXPECT_EQ(r.Status, 403);
        EXPECT_EQ(r.Objeto()["error"].toString(), QStringLiteral("origin https://evil.example not allowed"));
    }
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(http.Obter(url, "GET",
                             {{"Origin", QByteArray("https://page") + QByteArray::number(i) + ".example"}})
                      .Status,
                  403);
    TClienteWs ws(servico.UrlWs("/v1/live"), {{"Origin", "https://evil.example"}});
    ASSERT_TRUE(RodarEventos(5000, [&] { return ws.Fechado; }));
    EXPECT_TRUE(http.Obter(url).Status == 200);
    const QStringList linhas = servico.Erros().split(QLatin1Char('\n'));
    const auto quantas = [&](const QString& trecho) {
        return std::count_if(linhas.begin(), linhas.end(),
                             [&](const QString& l) { return l.contains(trecho); });
    };
    EXPECT_EQ(
        quantas(QStringLiteral("origin https://evil.example refused: its pages may call the service once "
                               "allow_origin in [service] (or --allow-origin) names it")),
        1);
    EXPECT_EQ(quantas(QStringLiteral(" refused: its pages may call")), 32);
    EXPECT_EQ(quantas(QStringLiteral("origin https://page30.example refused")), 1);
    EXPECT_EQ(quantas(QStringLiteral("origin https://page31.example refused")), 0);
    // Nine past the first 32: counted at 1, 2, 4 and 8.
    EXPECT_EQ(quantas(QStringLiteral("more requests refused from origins beyond the first 32")), 4);
    EXPECT_EQ(
        quantas(QStringLiteral("vornbal serve: 8 more requests refused from origins beyond the first 32 "
                               "(not logged one by one)")),
        1);
}

TEST(ServicoAcesso, WithoutATokenOnlyLoopbackHostsAndOwnOrForeignAllowedOrigins) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_FALSE(servico.Base().isEmpty());
    TClienteHttp http;
    const QString url = servico.Url("/v1/scales");
    const QByteArray proprio = QUrl(servico.Base()).authority().toLatin1();
    EXPECT_EQ(http.Obter(url).Status, 200);
    EXPECT_EQ(http.Obter(url, "GET", {{"Origin", "http://" + proprio}}).Status, 200);
    // A name an attacker made resolve to 127.0.0.1.
    EXPECT_EQ(http.Obter(url, "GET", {{"Host", "rebind.example:8765"}}).Status, 403);
    const TRespostaHttp alheio = http.Obter(url, "GET", {{"Origin", "https://evil.example"}});
    EXPECT_EQ(alheio.Status, 403);
    EXPECT_TRUE(alheio.Cabecalho("access-control-allow-origin").isEmpty());
    TClienteWs ws(servico.UrlWs("/v1/live"), {{"Origin", "https://evil.example"}});
    ASSERT_TRUE(RodarEventos(5000, [&] { return ws.Fechado; }));
    EXPECT_TRUE(ws.Erro.contains(QLatin1String("403"))) << ws.Erro.toStdString();
    EXPECT_TRUE(ws.Mensagens.isEmpty());
}

// Whether this machine has an IPv6 loopback to listen on.
bool TemLoopbackIpv6() {
    const int s = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 endereco{};
    endereco.sin6_family = AF_INET6;
    endereco.sin6_addr = in6addr_loopback;
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) == 0;
    if (s >= 0) ::close(s);
    return ok;
}

// localhost is both loopback addresses, on one port, since a browser may try either;
// both are named where the service says it serves, and both keep the loopback rule
// for the Host.
TEST(ServicoAcesso, LocalhostListensOnBothLoopbackAddresses) {
    EXIGIR_PARTE_REAL(TemLoopbackIpv6(), QStringLiteral("this machine has no IPv6 loopback (::1); not run"));
    QTemporaryDir dir;
    TServicoCli servico({"--model", "balToledo", "--port", dir.filePath(QStringLiteral("no-scale")),
                         "--listen", "localhost:0"},
                        true);
    const QRegularExpression servindo(
        QStringLiteral("serving 1 scale on http://127\\.0\\.0\\.1:(\\d+)/ http://\\[::1\\]:(\\d+)/\n"));
    const auto m = servindo.match(servico.Erros());
    ASSERT_TRUE(m.hasMatch()) << servico.Erros().toStdString();
    ASSERT_EQ(m.captured(1), m.captured(2));
    const int porta = m.captured(1).toInt();
    for (const bool ipv6 : {false, true}) {
        SCOPED_TRACE(ipv6 ? "::1" : "127.0.0.1");
        TClienteTcp cliente(porta, false, -1, ipv6);
        ASSERT_TRUE(cliente.Get("/v1/health"));
        const auto r = cliente.LerResposta(5000);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Status(), 200) << r->Corpo.toStdString();
        EXPECT_TRUE(r->Objeto().contains("scales")) << r->Corpo.toStdString();

        TClienteTcp alheio(porta, false, -1, ipv6);
        ASSERT_TRUE(alheio.Enviar("GET /v1/health HTTP/1.1\r\nHost: rebind.example\r\n\r\n"));
        const auto recusa = alheio.LerResposta(5000);
        ASSERT_TRUE(recusa);
        EXPECT_EQ(recusa->Status(), 403);
    }
}

TEST(ServicoAcesso, SigtermClosesThePortsAndExitsWith0) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    {
        TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
        ASSERT_TRUE(
            RodarEventos(5000, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
        EXPECT_EQ(servico.Parar(), 0) << servico.Erros().toStdString();
    }
    // The port is free again for the next program.
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", sim.Porta()});
    EXPECT_EQ(r.saida, 0) << r.err.toStdString();
}

} // namespace
