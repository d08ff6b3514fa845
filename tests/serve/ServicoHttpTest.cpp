// vornbal serve through a real HTTP client, against scales played by vornbal simulate
// on pseudo-terminals and loopback TCP.  Weights follow from each model's frames:
// Toledo layout A with three implied decimals, Filizola's six digits in grams.
#include "ApoioServico.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Takes a reading from a reply's body without looking at the HTTP status, so a caller that depends
// on the status has to check it separately.
QJsonObject Leitura(const TRespostaHttp& r) {
    return r.Objeto();
}

// GoogleTest builds the fixture anew for every test, so each one gets its own simulator and
// service processes. Counters start from zero, which the exact counts below rely on.
class ServicoToledo : public ::testing::Test {
protected:
    TSimuladorCli sim{{"--model", "balToledo", "--weight", "1.25"}};
    // Needs sim declared above it: the port comes from the running simulator. Members are
    // destroyed in reverse order, so the service goes before its scale.
    TServicoCli servico{{"--model", "balToledo", "--port", sim.Porta()}};
    TClienteHttp http;
};

TEST_F(ServicoToledo, EveryEndpointAnswersJsonOnItsMainPath) {
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    ASSERT_TRUE(
        RodarEventos(5000, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));

    // The one weight request of this test. The counters further down expect exactly one reading,
    // so another request for a weight here would break them.
    const TRespostaHttp peso = http.Obter(servico.Url("/v1/scales/scale1/weight"));
    ASSERT_EQ(peso.Status, 200) << peso.Corpo.toStdString();
    EXPECT_EQ(peso.Cabecalho("content-type"), QByteArray("application/json"));
    const QJsonObject l = Leitura(peso);
    EXPECT_EQ(l.value("scale").toString(), QStringLiteral("scale1"));
    EXPECT_EQ(l.value("status").toString(), QStringLiteral("stable"));
    // Exact comparison of doubles works because 1.25 has an exact binary form, as have the 2.5, 3
    // and 12.5 used in the other tests.
    EXPECT_EQ(l.value("weight").toDouble(), 1.25);
    EXPECT_EQ(l.value("unit").toString(), QStringLiteral("kg"));
    EXPECT_TRUE(l.value("ts").toString().endsWith(QLatin1Char('Z')));

    const TRespostaHttp ultima = http.Obter(servico.Url("/v1/scales/scale1/last"));
    ASSERT_EQ(ultima.Status, 200);
    // Whole objects are compared, time stamp included, so a fresh exchange with the scale would
    // show up even at an unchanged weight.
    EXPECT_EQ(Leitura(ultima), l); // no I/O: the same reading

    const TRespostaHttp balancas = http.Obter(servico.Url("/v1/scales"));
    ASSERT_EQ(balancas.Status, 200);
    // Has to stop the test on a wrong size, because the next line takes element 0.
    ASSERT_EQ(balancas.Lista().size(), 1);
    const QJsonObject b = balancas.Lista()[0].toObject();
    EXPECT_EQ(b.value("id").toString(), QStringLiteral("scale1"));
    EXPECT_EQ(b.value("model").toString(), QStringLiteral("balToledo"));
    EXPECT_EQ(b.value("port").toString(), sim.Porta());
    EXPECT_EQ(b.value("mode").toString(), QStringLiteral("demand"));
    EXPECT_TRUE(b.value("online").toBool());
    EXPECT_EQ(b.value("last").toObject(), l);

    const TRespostaHttp saude = http.Obter(servico.Url("/v1/health"));
    ASSERT_EQ(saude.Status, 200);
    const QJsonObject s = saude.Objeto().value("scales").toArray()[0].toObject();
    EXPECT_TRUE(s.value("online").toBool());
    // Still 1 after the last reading and the list of scales were fetched: those two answers come
    // from what the service already holds.
    EXPECT_EQ(s.value("readings").toInt(), 1);
    EXPECT_EQ(s.value("errors").toInt(), 0);
    EXPECT_EQ(s.value("reconnects").toInt(), 0);

    const TRespostaHttp metricas = http.Obter(servico.Url("/metrics"));
    ASSERT_EQ(metricas.Status, 200);
    EXPECT_TRUE(metricas.Cabecalho("content-type").startsWith("text/plain"));
    // The line breaks at both ends pin the whole line, so a value such as 10 does not pass for 1.
    EXPECT_TRUE(metricas.Corpo.contains("\nvornbal_scale_online{scale=\"scale1\"} 1\n"))
        << metricas.Corpo.toStdString();
    EXPECT_TRUE(metricas.Corpo.contains("\nvornbal_scale_readings_total{scale=\"scale1\"} 1\n"));

    const TRespostaHttp portas = http.Obter(servico.Url("/v1/ports"));
    ASSERT_EQ(portas.Status, 200);
    // Which ports exist depends on the machine, so only the JSON type is checked and an empty list
    // passes.
    EXPECT_TRUE(QJsonDocument::fromJson(portas.Corpo).isArray());

    const TRespostaHttp pagina = http.Obter(servico.Url("/"));
    ASSERT_EQ(pagina.Status, 200);
    EXPECT_TRUE(pagina.Cabecalho("content-type").startsWith("text/html"));
    EXPECT_TRUE(pagina.Corpo.contains("/v1/client.js"));
}

// A shell script or a bare HTTP tool asks for "Connection: close" and reads until the
// connection ends: the service must end it after the reply, not leave the client hanging.
TEST_F(ServicoToledo, ConnectionCloseEndsTheConnectionAfterTheReply) {
    ASSERT_FALSE(servico.Base().isEmpty());
    const QUrl base(servico.Base());
    // A bare socket shows when the connection itself ends, which is what this test is about.
    QTcpSocket cliente;
    QByteArray resposta;
    QObject::connect(&cliente, &QTcpSocket::readyRead, [&] { resposta += cliente.readAll(); });
    cliente.connectToHost(base.host(), quint16(base.port()));
    ASSERT_TRUE(RodarEventos(5000, [&] { return cliente.state() == QAbstractSocket::ConnectedState; }));
    // HTTP/1.1 keeps a connection open by default, so the Connection header is what asks the
    // service to end it.
    cliente.write("GET /v1/health HTTP/1.1\r\nHost: " + base.authority().toLatin1() +
                  "\r\nConnection: close\r\n\r\n");
    // The test never disconnects the socket itself, so reaching this state within the bound means
    // that the other side closed it.
    ASSERT_TRUE(RodarEventos(10000, [&] { return cliente.state() == QAbstractSocket::UnconnectedState; }))
        << resposta.toStdString();
    // Collects whatever is still buffered after the close and was not taken by the readyRead
    // handler.
    resposta += cliente.readAll();
    EXPECT_TRUE(resposta.startsWith("HTTP/1.1 200 ")) << resposta.toStdString();
    // Header names are case-insensitive, hence the comparison in lower case.
    EXPECT_TRUE(resposta.toLower().contains("\r\nconnection: close\r\n")) << resposta.toStdString();
    EXPECT_TRUE(resposta.contains("\"scales\"")) << resposta.toStdString();
}

TEST_F(ServicoToledo, BadRequestsGetAJsonErrorWithTheRightCode) {
    ASSERT_FALSE(servico.Base().isEmpty());
    struct Caso {
        const char* caminho;
        QByteArray metodo;
        QByteArray corpo;
        int status;
    };
    // Unknown paths and scales give 404, bad parameter values 400, a request with a body 413, a
    // method not accepted 405, and a plain GET on a live stream 426. The time-out of 60001 is just
    // past the 60000 that the queue test below uses successfully. None of these answers needs a
    // reading, so the test does not wait for the scale.
    const Caso casos[] = {
        {"/v1/nothing", "GET", {}, 404},
        {"/v1/scales/scale1/nothing", "GET", {}, 404},
        {"/v1/scales/nope/weight", "GET", {}, 404},
        {"/v1/scales/nope/last", "GET", {}, 404},
        {"/v1/scales/scale1/weight?timeout=abc", "GET", {}, 400},
        {"/v1/scales/scale1/weight?timeout=0", "GET", {}, 400},
        {"/v1/scales/scale1/weight?timeout=60001", "GET", {}, 400},
        {"/v1/scales/scale1/weight?stable=yes", "GET", {}, 400},
        {"/v1/scales/scale1/weight", "POST", "{}", 413},
        {"/v1/scales", "PUT", {}, 405},
        {"/v1/scales", "DELETE", {}, 405},
        {"/v1/live", "GET", {}, 426},
        {"/v1/scales/scale1/live", "GET", {}, 426},
    };
    for (const Caso& c : casos) {
        // Every case fails on the same lines, so the trace is what tells which request it was.
        SCOPED_TRACE(std::string(c.metodo.constData()) + " " + c.caminho);
        const TRespostaHttp r = http.Obter(servico.Url(QLatin1String(c.caminho)), c.metodo, {}, c.corpo);
        EXPECT_EQ(r.Status, c.status) << r.Corpo.toStdString();
        EXPECT_EQ(r.Cabecalho("content-type"), QByteArray("application/json"));
        EXPECT_EQ(r.Objeto().value("status").toInt(), c.status);
        EXPECT_FALSE(r.Objeto().value("error").toString().isEmpty());
    }
}

TEST(ServicoPeso, StableWaitsThroughUnstableReplies) {
    // Toledo is asked once per reading: three unstable replies, then 12.5 kg for good.
    TSimuladorCli sim({"--model", "balToledo", "--weight", "12.5", "--unstable", "3"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_TRUE(
        RodarEventos(5000, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteHttp http;
    const QJsonObject primeira = Leitura(http.Obter(servico.Url("/v1/scales/scale1/weight")));
    EXPECT_EQ(primeira.value("status").toString(), QStringLiteral("unstable"));
    // A missing key would be undefined, not null, so this also requires the key to be present. An
    // unstable reading thus cannot be mistaken for a weight of zero.
    EXPECT_TRUE(primeira.value("weight").isNull());
    EXPECT_EQ(primeira.value("code").toDouble(), -1);

    // The request above used up the first unstable reply. This one goes through replies 2 and 3,
    // still unstable, and ends at reply 4, hence the sequence number 4 below.
    const TRespostaHttp estavel = http.Obter(servico.Url("/v1/scales/scale1/weight?stable=1&timeout=5000"));
    ASSERT_EQ(estavel.Status, 200);
    const QJsonObject l = Leitura(estavel);
    EXPECT_EQ(l.value("status").toString(), QStringLiteral("stable"));
    EXPECT_EQ(l.value("weight").toDouble(), 12.5);
    EXPECT_EQ(l.value("seq").toInt(), 4); // the two unstable readings in between were taken
}

TEST(ServicoPeso, ASilentScaleDoesNotDelayAnother) {
    TSimuladorCli muda({"--model", "balFilizola", "--reply-hex", ""});
    // Port 0 lets the system pick a free port; Porta() then supplies the address for the
    // configuration file.
    TSimuladorCli ativa({"--model", "balFilizola", "--weight", "2.5", "--port", "TCP:127.0.0.1:0"});
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("scales.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section names become the scale ids in the URLs. The model is given once by name and once
    // by number, and both scales are simulated as balFilizola.
    f.write(QStringLiteral("[silent]\nmodel = balFilizola\nport = %1\n\n[busy]\nmodel = 1\nport = %2\n")
                .arg(muda.Porta(), ativa.Porta())
                .toUtf8());
    // Closing writes out what QFile still buffers, so it has to come before the service starts and
    // reads the file.
    f.close();
    TServicoCli servico({"--config", ini});
    ASSERT_TRUE(RodarEventos(5000, [&] { return servico.Erros().count(QStringLiteral(" online")) == 2; }))
        << servico.Erros().toStdString();
    TClienteHttp http;
    // Returns without waiting for the answer. Status stays 0 until the reply arrives, which the
    // loop uses to see that this request is still pending.
    const auto silenciosa = http.Iniciar(servico.Url("/v1/scales/silent/weight?timeout=4000"));
    for (int i = 0; i < 3; ++i) {
        const TRespostaHttp r = http.Obter(servico.Url("/v1/scales/busy/weight"));
        EXPECT_EQ(Leitura(r).value("weight").toDouble(), 2.5);
        EXPECT_EQ(silenciosa->Status, 0) << "the silent scale answered before the busy one was read";
    }
    ASSERT_TRUE(RodarEventos(10000, [&] { return silenciosa->Status != 0; }));
    // A scale that does not answer during its exchange yields 200 with an error reading, unlike a
    // request refused because the queue is full, which gets 503.
    EXPECT_EQ(silenciosa->Status, 200);
    EXPECT_EQ(silenciosa->Objeto().value("status").toString(), QStringLiteral("error"));
    EXPECT_EQ(silenciosa->Objeto().value("code").toDouble(), -9);
}

TEST(ServicoPeso, ConcurrentRequestsAreServedOneAtATimeUpToEightThen503) {
    // Each exchange takes 0.5 s (the scale's delay), many times what twelve requests on
    // loopback take to arrive: the queue stays full while they all do, and none of them
    // reaches its time-out in the queue.
    TSimuladorCli sim({"--model", "balToledo", "--weight", "3", "--delay", "500"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_TRUE(
        RodarEventos(5000, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    // A client opens at most six connections to one host: two clients, twelve at once.
    TClienteHttp http[2];
    // One exchange first, timed from here: the service's own time for it is within.
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_EQ(http[0].Obter(servico.Url("/v1/scales/scale1/weight?timeout=60000")).Status, 200);
    const double troca = relogio.elapsed() / 1000.0;
    QList<std::shared_ptr<TRespostaHttp>> respostas;
    for (int i = 0; i < 12; ++i)
        respostas << http[i % 2].Iniciar(servico.Url("/v1/scales/scale1/weight?timeout=60000"));
    ASSERT_TRUE(RodarEventos(60000, [&] {
        return std::all_of(respostas.begin(), respostas.end(), [](const auto& r) { return r->Status != 0; });
    }));
    QSet<int> seqs;
    int ocupadas = 0;
    for (const auto& r : respostas) {
        if (r->Status == 503) {
            ++ocupadas;
            // The time the queue needs: the 8 waiting and the new one, each an exchange
            // of 0.5 s at least (the scale's delay) and at most what the first took here.
            const int segundos = r->Cabecalho("retry-after").toInt();
            EXPECT_GE(segundos, int(std::ceil(9 * 0.5))) << r->Cabecalho("retry-after").toStdString();
            EXPECT_LE(segundos, int(std::ceil(9 * troca)) + 1) << troca;
            continue;
        }
        ASSERT_EQ(r->Status, 200) << r->Corpo.toStdString();
        EXPECT_EQ(r->Objeto().value("weight").toDouble(), 3.0);
        seqs << r->Objeto().value("seq").toInt();
    }
    EXPECT_EQ(ocupadas, 4);
    EXPECT_EQ(seqs.size(), 8); // each its own exchange
}

} // namespace
