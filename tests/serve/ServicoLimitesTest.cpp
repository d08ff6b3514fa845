// What no client may do to the service, tried on the running process with raw sockets
// and a real WebSocket client: heads past their limits or without end, bodies of any
// size, requests that never come, pipelined requests, HTTP/1.0 and HEAD, WebSocket
// messages past their cap and pings never read.  Each time the service answers as the
// limits say, closes that connection and goes on serving everybody else.
#include "ApoioServico.h"
#include "Arquivo.h"
#include "ClienteTcp.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Bounds for waits; they only stop a hung run.
constexpr int ProntoMs = 10000;

quint16 Porta(const TServicoCli& servico) {
    return quint16(QUrl(servico.Base()).port());
}

QByteArray Host(const TServicoCli& servico) {
    return "Host: 127.0.0.1:" + QByteArray::number(Porta(servico)) + "\r\n";
}

class ServicoLimites : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
        ASSERT_FALSE(comToken.Base().isEmpty()) << comToken.Erros().toStdString();
    }
    // The service still answers a plain request at once.
    void EsperarVivo(TServicoCli& s) {
        TClienteHttp http;
        EXPECT_EQ(http.Obter(s.Url("/v1/health"), "GET", {{"Authorization", "Bearer " + Token}}).Status, 200)
            << s.Erros().toStdString();
    }

    static inline const QByteArray Token = "s3cret-token-for-tests-0123456789";
    QTemporaryDir dir;
    TSimuladorCli sim{{"--model", "balToledo", "--weight", "1.25", "--delay", "300"}};
    TServicoCli servico{{"--model", "balToledo", "--port", sim.Porta()}};
    TServicoCli comToken{{"--model", "balToledo", "--port", dir.filePath(QStringLiteral("no-scale")),
                          "--token-file",
                          GravarSegredo(dir.filePath(QStringLiteral("token")), Token + "\n")}};
};

// A head past a limit, or a body announced, is answered with the API's JSON error and
// the connection closes; on a listener that asks for a token too, since the head is
// refused before anything else is looked at.  Heads without end are sent until the
// service answers: it must answer without waiting for their end, and without the body.
TEST_F(ServicoLimites, HeadsPastTheirLimitsAndBodiesAreRefusedBeforeAnythingElse) {
    struct Caso {
        const char* nome;
        QByteArray cabeca;
        QByteArray semFim; // sent again and again after the head, until the answer
        int status;
    };
    const QByteArray campos = [] {
        QByteArray c;
        for (int i = 0; i < 20; ++i)
            c += "X-Field-" + QByteArray::number(i) + ": " + QByteArray(1000, 'v') + "\r\n";
        return c;
    }();
    const QList<Caso> casos = {
        {"request line over 8 KiB",
         "GET /v1/health?x=" + QByteArray(8200, 'a') + " HTTP/1.1\r\n%HOST%\r\n",
         {},
         414},
        {"request line without end", "GET /v1/health?x=", QByteArray(65536, 'a'), 414},
        {"fields over 16 KiB", "GET /v1/health HTTP/1.1\r\n%HOST%" + campos + "\r\n", {}, 431},
        {"a field without end", "GET /v1/health HTTP/1.1\r\n%HOST%X-Long: ", QByteArray(65536, 'a'), 431},
        {"Content-Length of 2e9",
         "POST /v1/health HTTP/1.1\r\n%HOST%Content-Length: 2000000000\r\n\r\n",
         {},
         413},
        {"chunked body", "POST /v1/health HTTP/1.1\r\n%HOST%Transfer-Encoding: chunked\r\n\r\n", {}, 413},
        {"a GET with a body", "GET /v1/health HTTP/1.1\r\n%HOST%Content-Length: 5\r\n\r\n", {}, 413},
        {"a second Host field", "GET /v1/health HTTP/1.1\r\n%HOST%Host: pos.example\r\n\r\n", {}, 400},
        {"an upgrade with a body",
         "GET /v1/live HTTP/1.1\r\n%HOST%Upgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nContent-Length: "
         "9\r\n\r\n",
         {},
         413},
    };
    for (TServicoCli* s : {&servico, &comToken}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (s == &comToken ? " (token)" : ""));
            TClienteTcp cliente(Porta(*s));
            ASSERT_TRUE(cliente.Conectado());
            ASSERT_TRUE(cliente.Enviar(QByteArray(c.cabeca).replace("%HOST%", Host(*s))));
            if (!c.semFim.isEmpty()) {
                EXPECT_LT(cliente.EnviarAteResposta(c.semFim, 64 << 20), 64 << 20);
            }
            const QList<TRespostaBruta> r = Separar(cliente.LerAteFechar(ProntoMs));
            EXPECT_TRUE(cliente.Fechou());
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(r[0].Status(), c.status) << r[0].Cabeca.toStdString();
            EXPECT_TRUE(r[0].Cabeca.contains("\r\nContent-Type: application/json\r\n"));
            EXPECT_EQ(r[0].Objeto().value("status").toInt(), c.status);
            EXPECT_FALSE(r[0].Objeto().value("error").toString().isEmpty());
        }
        EsperarVivo(*s);
    }
}

// A request for a scale that takes 300 ms and one for the health, in one write: the
// answers come in the order asked.
TEST_F(ServicoLimites, PipelinedRequestsAreAnsweredInOrder) {
    ASSERT_TRUE(
        RodarEventos(ProntoMs, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteTcp cliente(Porta(servico));
    ASSERT_TRUE(cliente.Enviar("GET /v1/scales/scale1/weight HTTP/1.1\r\n" + Host(servico) +
                               "\r\nGET /v1/health HTTP/1.1\r\n" + Host(servico) +
                               "Connection: close\r\n\r\n"));
    const QList<TRespostaBruta> r = Separar(cliente.LerAteFechar(ProntoMs));
    EXPECT_TRUE(cliente.Fechou());
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].Status(), 200);
    EXPECT_EQ(r[0].Objeto().value("weight").toDouble(), 1.25) << r[0].Corpo.toStdString();
    EXPECT_EQ(r[1].Status(), 200);
    EXPECT_TRUE(r[1].Objeto().contains("scales")) << r[1].Corpo.toStdString();
}

// More requests in one write than the service reads at once: the rest wait in the
// socket while the first is answered, and every one is answered all the same.
TEST_F(ServicoLimites, ManyPipelinedRequestsAreAllAnswered) {
    constexpr int Pedidos = 20;
    TClienteTcp cliente(Porta(servico));
    QByteArray pedidos;
    for (int i = 1; i < Pedidos; ++i)
        pedidos += "GET /v1/health HTTP/1.1\r\n" + Host(servico) + "\r\n";
    pedidos += "GET /v1/health HTTP/1.1\r\n" + Host(servico) + "Connection: close\r\n\r\n";
    ASSERT_TRUE(cliente.Enviar(pedidos));
    const QList<TRespostaBruta> r = Separar(cliente.LerAteFechar(ProntoMs));
    EXPECT_TRUE(cliente.Fechou());
    ASSERT_EQ(r.size(), Pedidos);
    for (const TRespostaBruta& resposta : r)
        EXPECT_EQ(resposta.Status(), 200);
}

// HTTP/1.0 is answered in 1.0 and closed, unless it asks to keep the connection; HEAD
// gets the GET's head, its Content-Length included, and no body.
TEST_F(ServicoLimites, Http10IsAnsweredIn10AndHeadGetsTheHeadOnly) {
    {
        TClienteTcp cliente(Porta(servico));
        ASSERT_TRUE(cliente.Enviar("GET /v1/scales HTTP/1.0\r\n" + Host(servico) + "\r\n"));
        const QList<TRespostaBruta> r = Separar(cliente.LerAteFechar(ProntoMs));
        EXPECT_TRUE(cliente.Fechou());
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].Linha, QByteArray("HTTP/1.0 200 OK"));
        EXPECT_EQ(r[0].Corpo.size(), r[0].Tamanho());
    }
    {
        TClienteTcp cliente(Porta(servico));
        const QByteArray pedido =
            "GET /v1/scales HTTP/1.0\r\n" + Host(servico) + "Connection: keep-alive\r\n\r\n";
        ASSERT_TRUE(cliente.Enviar(pedido));
        const QList<TRespostaBruta> primeira = Separar(cliente.LerAte("]", ProntoMs));
        ASSERT_EQ(primeira.size(), 1);
        EXPECT_EQ(primeira[0].Versao(), QByteArray("HTTP/1.0"));
        EXPECT_TRUE(primeira[0].Cabeca.toLower().contains("\r\nconnection: keep-alive\r\n"));
        ASSERT_TRUE(cliente.Enviar(pedido)); // the same connection, still open
        EXPECT_EQ(Separar(cliente.LerAte("]", ProntoMs)).value(0).Status(), 200);
        EXPECT_FALSE(cliente.Fechou());
    }
    TClienteTcp cliente(Porta(servico));
    ASSERT_TRUE(cliente.Enviar("HEAD /v1/scales HTTP/1.1\r\n" + Host(servico) +
                               "\r\nGET /v1/scales HTTP/1.1\r\n" + Host(servico) +
                               "Connection: close\r\n\r\n"));
    const QList<TRespostaBruta> r = Separar(cliente.LerAteFechar(ProntoMs), {true, false});
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].Status(), 200);
    EXPECT_EQ(r[1].Status(), 200);
    EXPECT_GT(r[1].Corpo.size(), 0);
    EXPECT_EQ(r[0].Tamanho(), r[1].Corpo.size()); // and nothing between the two answers
    EXPECT_TRUE(r[1].Corpo.startsWith('[')) << r[1].Corpo.toStdString();
}

// A connection that sends nothing, or a head that stops halfway, is closed once the
// time for the head (10 s) is over.
TEST_F(ServicoLimites, ConnectionsThatNeverFinishTheirHeadAreClosed) {
    TClienteTcp mudo(Porta(servico));
    TClienteTcp pela_metade(Porta(servico));
    ASSERT_TRUE(pela_metade.Enviar("GET /v1/health HTTP/1.1\r\n" + Host(servico)));
    constexpr int Bound = 10000 + 5000;
    EXPECT_TRUE(mudo.LerAteFechar(Bound).isEmpty());
    EXPECT_TRUE(mudo.Fechou());
    EXPECT_TRUE(pela_metade.LerAteFechar(Bound).isEmpty());
    EXPECT_TRUE(pela_metade.Fechou());
    EsperarVivo(servico);
}

// Client messages past 4 KiB, in one frame or in many, close the WebSocket with "too
// big"; one of exactly 4 KiB is taken (the pong that follows it comes).
TEST_F(ServicoLimites, WebSocketMessagesPastTheirCapCloseTheClient) {
    struct Caso {
        const char* nome;
        qsizetype tamanho;
        quint64 quadro; // the client's frame size
        bool fecha;
    };
    const Caso casos[] = {
        {"4 KiB in one frame", 4096, 4096, false},
        {"one frame of 64 KiB", 65536, 1 << 20, true},
        {"64 KiB in frames of 1 KiB", 65536, 1024, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TClienteWs ws(servico.UrlWs("/v1/live"));
        ASSERT_TRUE(ws.Conectar());
        ws.Socket().setOutgoingFrameSize(c.quadro);
        ws.Socket().sendBinaryMessage(QByteArray(c.tamanho, 'x'));
        bool pong = false;
        QObject::connect(&ws.Socket(), &QWebSocket::pong, [&] { pong = true; });
        ws.Socket().ping();
        ASSERT_TRUE(RodarEventos(ProntoMs, [&] { return pong || ws.Fechado; }));
        EXPECT_EQ(ws.Fechado, c.fecha);
        if (c.fecha) {
            EXPECT_EQ(ws.CodigoFechamento(), QWebSocketProtocol::CloseCodeTooMuchData);
        }
    }
    EsperarVivo(servico);
}

// A client that pings and never reads the pongs: the service stops reading it once a
// pong cannot go out, so what it sends backs up on its own side; everybody else is
// served as before.
TEST_F(ServicoLimites, PingsNeverReadBackUpOnTheClientAndHoldUpNobody) {
    TClienteTcp pinga(Porta(servico), true);
    ASSERT_TRUE(
        pinga.Enviar("GET /v1/live HTTP/1.1\r\n" + Host(servico) +
                     "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"));
    ASSERT_TRUE(pinga.LerAte("\r\n\r\n", ProntoMs).startsWith("HTTP/1.1 101 "));
    // Masked pings (the key is all zeros) with the largest payload a control frame takes.
    QByteArray pings;
    for (int i = 0; i < 256; ++i)
        pings += QByteArray("\x89\xfd\0\0\0\0", 6) + QByteArray(125, 'p');
    constexpr qint64 Muito = 256 << 20;
    EXPECT_LT(pinga.EnviarSemLer(pings, Muito), Muito);

    TClienteWs outro(servico.UrlWs("/v1/live"));
    ASSERT_TRUE(outro.Conectar());
    EXPECT_GE(outro.Esperar([](const QJsonObject& m) { return m.contains("state"); }, ProntoMs), 0);
    EsperarVivo(servico);
}

} // namespace
