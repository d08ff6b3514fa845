// What the service answers when it cannot or must not serve: a scale that is offline or
// has not been read yet, a WebSocket upgrade under a name an attacker made resolve to
// loopback, a Host that names no loopback address, and a listener beyond loopback,
// where the token alone decides.
#include "ApoioServico.h"
#include "Arquivo.h"
#include "ClienteTcp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

const QByteArray Token = "s3cret-token-for-tests-0123456789";

TEST(ServicoRecusas, AnOfflineScaleIs503AndAScaleNeverReadHasNoLastReading) {
    TServicoCli servico({"--model", "balToledo", "--port", "/dev/vornbal-no-such-port"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    TClienteHttp http;
    const TRespostaHttp offline = http.Obter(servico.Url("/v1/scales/scale1/weight"));
    EXPECT_EQ(offline.Status, 503);
    EXPECT_EQ(offline.Objeto().value("error").toString(), QStringLiteral("scale offline"));

    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    TServicoCli online({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_FALSE(online.Base().isEmpty()) << online.Erros().toStdString();
    const QString ultima = online.Url("/v1/scales/scale1/last");
    const TRespostaHttp nenhuma = http.Obter(ultima);
    EXPECT_EQ(nenhuma.Status, 404);
    EXPECT_EQ(nenhuma.Objeto().value("error").toString(), QStringLiteral("no reading yet"));
    // Once read, the same request has the reading.
    EXPECT_EQ(http.Obter(online.Url("/v1/scales/scale1/weight")).Status, 200);
    const TRespostaHttp lida = http.Obter(ultima);
    EXPECT_EQ(lida.Status, 200);
    EXPECT_DOUBLE_EQ(lida.Objeto().value("weight").toDouble(), 1.25);
}

// A hostile client on a raw socket: it sends one WebSocket upgrade and keeps everything
// the service sends back until the service closes or `pronto` holds for what came.
QByteArray Upgrade(quint16 porta, const QByteArray& host,
                   const std::function<bool(const QByteArray&)>& pronto) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(porta);
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray recebido;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) == 0) {
        const QByteArray pedido = "GET /v1/live HTTP/1.1\r\nHost: " + host +
                                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                  "Sec-WebSocket-Version: 13\r\n\r\n";
        ::send(fd, pedido.constData(), size_t(pedido.size()), MSG_NOSIGNAL);
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!pronto(recebido) && std::chrono::steady_clock::now() < limite) {
            pollfd pf{fd, POLLIN, 0};
            if (::poll(&pf, 1, 100) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            recebido.append(buf, n);
        }
    }
    ::close(fd);
    return recebido;
}

// What follows the head of an answer: the WebSocket frames, if any.
QByteArray Quadros(const QByteArray& resposta) {
    const qsizetype fim = resposta.indexOf("\r\n\r\n");
    return fim < 0 ? QByteArray() : resposta.mid(fim + 4);
}

// Refused before the handshake (403), or refused right after it with a close frame
// (1008, policy violated) as the only frame: either way no message comes.
TEST(ServicoRecusas, TheLiveUpgradeChecksTheHostToo) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    const auto porta = quint16(QUrl(servico.Base()).port());
    const QByteArray proprio = "127.0.0.1:" + QByteArray::number(porta);

    // The service's own name: the upgrade is accepted and the scale's state arrives
    // as a text frame (FIN and opcode 1).
    const QByteArray aceito =
        Upgrade(porta, proprio, [](const QByteArray& r) { return Quadros(r).startsWith('\x81'); });
    EXPECT_TRUE(aceito.startsWith("HTTP/1.1 101")) << aceito.toStdString();
    EXPECT_TRUE(Quadros(aceito).startsWith('\x81')) << aceito.toHex(' ').toStdString();

    // A close frame whole: FIN and close, a length below 126, then that many bytes.
    const auto fechamentoInteiro = [](const QByteArray& q) {
        return q.size() >= 2 && q.size() >= 2 + (quint8(q[1]) & 0x7f);
    };
    const QByteArray recusado =
        Upgrade(porta, "rebind.example:" + QByteArray::number(porta), [&](const QByteArray& r) {
            return r.startsWith("HTTP/1.1 403") ? r.contains("\r\n\r\n") : fechamentoInteiro(Quadros(r));
        });
    if (recusado.startsWith("HTTP/1.1 101")) {
        // The only frame closes, with the code 1008.
        const QByteArray quadros = Quadros(recusado);
        ASSERT_TRUE(fechamentoInteiro(quadros)) << recusado.toHex(' ').toStdString();
        EXPECT_EQ(quint8(quadros[0]), 0x88);
        EXPECT_EQ(quadros.mid(2, 2).toHex(), QByteArray("03f0"));
        EXPECT_EQ(quadros.size(), 2 + (quint8(quadros[1]) & 0x7f));
    } else {
        EXPECT_TRUE(recusado.startsWith("HTTP/1.1 403")) << recusado.toStdString();
    }
}

// Without a token the Host must name loopback, by name or address: an address that is
// not loopback is refused like any other name, on HTTP and on the WebSocket upgrade.
// 0.0.0.0 is the way some browsers reach a local service, and a LAN address is what a
// page resolving a name to this machine would send.  Raw sockets, since a browser-like
// client keeps some of these Hosts to itself.
TEST(ServicoRecusas, WithoutATokenOnlyLoopbackHostsAreServedOnHttpAndOnTheUpgrade) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    const QByteArray porta = ":" + QByteArray::number(servico.Porta());
    const struct Caso {
        QByteArray host;
        bool servido;
    } casos[] = {
        {"127.0.0.1", true}, {"localhost", true},     {"[::1]", true},     {"0.0.0.0", false},
        {"[::]", false},     {"192.168.1.20", false}, {"10.0.0.7", false}, {"[fe80::1]", false},
    };
    for (const Caso& c : casos) {
        const QByteArray host = c.host + porta;
        SCOPED_TRACE(host.toStdString());
        TClienteTcp cliente(servico.Porta());
        ASSERT_TRUE(cliente.Enviar("GET /v1/scales HTTP/1.1\r\nHost: " + host + "\r\n\r\n"));
        const auto r = cliente.LerResposta(5000);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Status(), c.servido ? 200 : 403) << r->Corpo.toStdString();
        EXPECT_EQ(r->Objeto().value("error").toString(),
                  c.servido ? QString() : QStringLiteral("host not allowed"));

        const QByteArray upgrade =
            Upgrade(servico.Porta(), host, [](const QByteArray& lido) { return lido.contains("\r\n\r\n"); });
        EXPECT_TRUE(upgrade.startsWith(c.servido ? "HTTP/1.1 101 " : "HTTP/1.1 403 "))
            << upgrade.toStdString();
    }
}

// Beyond loopback the Host cannot be known in advance (a shop reaches the service by
// whatever name its network gives): the token decides alone.
TEST(ServicoRecusas, BeyondLoopbackAnyHostWithTheTokenIsServedAndWithoutItRefused) {
    QTemporaryDir dir;
    const QString token = GravarSegredo(dir.filePath(QStringLiteral("token")), Token + "\n");
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    TServicoCli servico(
        {"--model", "balToledo", "--port", sim.Porta(), "--token-file", token, "--listen", "0.0.0.0:0"},
        true);
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    const int porta = QUrl(servico.Base()).port();
    const QString url = QStringLiteral("http://127.0.0.1:%1/v1/scales").arg(porta);
    const TVornCabecalhosTeste alheio{{"Host", "balanca.loja.example:" + QByteArray::number(porta)}};
    TClienteHttp http;

    const TRespostaHttp semToken = http.Obter(url, "GET", alheio);
    EXPECT_EQ(semToken.Status, 401);
    EXPECT_EQ(semToken.Objeto().value("error").toString(), QStringLiteral("token missing or wrong"));

    TVornCabecalhosTeste comToken = alheio;
    comToken.emplace_back("Authorization", "Bearer " + Token);
    const TRespostaHttp servido = http.Obter(url, "GET", comToken);
    EXPECT_EQ(servido.Status, 200);
    ASSERT_EQ(servido.Lista().size(), 1);
    EXPECT_EQ(servido.Lista().first().toObject().value("id").toString(), QStringLiteral("scale1"));
}

} // namespace
