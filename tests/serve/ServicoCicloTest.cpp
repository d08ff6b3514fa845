// The service's requests and process over their life: clients that leave before
// their answer, time-outs counted from arrival, the order requests are read in,
// SIGTERM with requests waiting, and a log reader that goes away.  The real
// `vornbal serve` against simulated scales, with bare sockets for clients that leave.
#include "ApoioServico.h"
#include "BalancaPty.h"
#include "ClienteTcp.h"
#include "ParteReal.h"

#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Bounds that only stop a hung run; the right answers come in a fraction of them.
constexpr int LimiteMs = 5000;

// Requests queued or at the scale, as /metrics reports them.
int Esperando(TClienteHttp& http, const TServicoCli& servico) {
    const QByteArray metricas = http.Obter(servico.Url("/metrics")).Corpo;
    const QRegularExpression serie(
        QStringLiteral("\nvornbal_scale_waiting_requests\\{scale=\"scale1\"\\} (\\d+)\n"));
    const auto m = serie.match(QString::fromUtf8(metricas));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

int Leituras(TClienteHttp& http, const TServicoCli& servico) {
    return http.Obter(servico.Url("/v1/health"))
        .Objeto()["scales"]
        .toArray()[0]
        .toObject()["readings"]
        .toInt();
}

// A GET sent on a bare socket of its own; the client leaves when it goes.
std::unique_ptr<TClienteTcp> Pedir(const TServicoCli& servico, const QByteArray& caminho) {
    auto cliente = std::make_unique<TClienteTcp>(servico.Porta());
    EXPECT_TRUE(cliente->Get(caminho)) << caminho.toStdString();
    return cliente;
}

std::vector<std::unique_ptr<TClienteTcp>> Pedir(const TServicoCli& servico, int quantos,
                                                const QByteArray& caminho) {
    std::vector<std::unique_ptr<TClienteTcp>> pedidos;
    for (int i = 0; i < quantos; ++i)
        pedidos.push_back(Pedir(servico, caminho));
    return pedidos;
}

// Eight stable readings of a scale that never settles, whose clients leave after
// 0.3 s: they are dropped, so a short request after them is answered within its own
// time-out instead of after theirs, and nothing queued reaches the scale afterwards.
// Their own time-out lies far beyond every wait here, so only the drop frees the scale.
TEST(ServicoCiclo, RequestsWhoseClientsLeftAreDroppedAndTimeoutsCountFromArrival) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1", "--unstable", "1000000"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] {
        return servico.Erros().contains(QStringLiteral("scale1 online"));
    })) << servico.Erros().toStdString();
    TClienteHttp http;
    auto abandonados = Pedir(servico, 8, "/v1/scales/scale1/weight?stable=1&timeout=30000");
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return Esperando(http, servico) == 8; }));
    RodarEventos(300);
    abandonados.clear();
    // Queued ones go at once; the one at the scale stays counted until its exchange ends.
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return Esperando(http, servico) <= 1; }))
        << "requests whose clients left stay queued";

    const auto curto = Pedir(servico, "/v1/scales/scale1/weight?timeout=200")->LerResposta(LimiteMs);
    ASSERT_TRUE(curto) << "no answer within its own time-out";
    // Either the exchange in progress ended in time and this one was read (an unstable
    // reading), or it was still queued at its time-out.
    if (curto->Status() == 503)
        EXPECT_TRUE(curto->Corpo.contains("no reading within the timeout")) << curto->Corpo.toStdString();
    else
        EXPECT_EQ(curto->Status(), 200) << curto->Corpo.toStdString();

    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return Esperando(http, servico) == 0; }))
        << "the request at the scale went on after its client left";
    const int leituras = Leituras(http, servico);
    RodarEventos(1000);
    EXPECT_EQ(Leituras(http, servico), leituras) << "a dropped request reached the scale";
}

// Three requests for a fresh reading of a slow scale, each sent once the one before
// is counted: the one at the scale and two queued behind it.  They are read in the
// order they came, so their readings' sequence numbers rise with them; a queue served
// newest first would leave the oldest to starve.
TEST(ServicoCiclo, RequestsForAFreshReadingAreReadInArrivalOrder) {
    // Each exchange takes 1.2 s, time enough to queue the other two behind the first.
    TSimuladorCli sim({"--model", "balToledo", "--weight", "2", "--delay", "1000"});
    TServicoCli servico({"--model", "balToledo", "--port", sim.Porta()});
    ASSERT_TRUE(
        RodarEventos(LimiteMs, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteHttp http;
    std::vector<std::unique_ptr<TClienteTcp>> pedidos;
    for (int i = 1; i <= 3; ++i) {
        pedidos.push_back(Pedir(servico, "/v1/scales/scale1/weight?timeout=10000"));
        ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return Esperando(http, servico) == i; })) << "request " << i;
    }
    std::vector<int> seqs;
    for (auto& p : pedidos) {
        const auto r = p->LerResposta(LimiteMs);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->Status(), 200) << r->Corpo.toStdString();
        EXPECT_EQ(r->Objeto().value("weight").toDouble(), 2.0);
        seqs.push_back(r->Objeto().value("seq").toInt());
    }
    EXPECT_TRUE(seqs[0] < seqs[1] && seqs[1] < seqs[2])
        << "sequence numbers in request order: " << seqs[0] << ", " << seqs[1] << ", " << seqs[2];
}

// A request still queued when its time-out runs out is answered 503 then, not with a
// reading taken after it.
TEST(ServicoCiclo, ARequestStillQueuedAtItsTimeoutGets503) {
    TSimuladorCli muda({"--model", "balFilizola", "--reply-hex", ""});
    TServicoCli servico({"--model", "balFilizola", "--port", muda.Porta()});
    ASSERT_TRUE(
        RodarEventos(LimiteMs, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteHttp http;
    const auto primeiro = Pedir(servico, "/v1/scales/scale1/weight?timeout=3000");
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return Esperando(http, servico) == 1; }));
    const auto atras = Pedir(servico, "/v1/scales/scale1/weight?timeout=300")->LerResposta(LimiteMs);
    ASSERT_TRUE(atras);
    EXPECT_EQ(atras->Status(), 503);
    EXPECT_TRUE(atras->Corpo.contains("no reading within the timeout")) << atras->Corpo.toStdString();
    EXPECT_FALSE(primeiro->LerResposta(0)) << "answered before its own time-out";
}

// SIGTERM with eight requests waiting on a silent scale: every one is answered 503 at
// once, and the service ends after the exchange in progress, not after all eight.
TEST(ServicoCiclo, SigtermAnswersEveryWaitingRequestAndExits) {
    TSimuladorCli muda({"--model", "balFilizola", "--reply-hex", ""});
    TServicoCli servico({"--model", "balFilizola", "--port", muda.Porta()});
    ASSERT_TRUE(
        RodarEventos(LimiteMs, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteHttp http;
    auto pedidos = Pedir(servico, 8, "/v1/scales/scale1/weight?timeout=5000");
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return Esperando(http, servico) == 8; }));

    ASSERT_EQ(::kill(pid_t(servico.Pid()), SIGTERM), 0);
    for (auto& p : pedidos) {
        const auto r = p->LerResposta(LimiteMs);
        ASSERT_TRUE(r) << "40 s when the service serves every queued request first";
        EXPECT_EQ(r->Status(), 503);
        EXPECT_TRUE(r->Corpo.contains("service stopping")) << r->Corpo.toStdString();
    }
    EXPECT_EQ(servico.Parar(), 0) << servico.Erros().toStdString();
}

// SIGTERM while a stable reading waits on a silent scale: the exchange in progress
// stops waiting for the scale, so the service ends at once instead of after the
// request's 5 s.
TEST(ServicoCiclo, SigtermCutsTheExchangeInProgressShort) {
    TSimuladorCli muda({"--model", "balFilizola", "--reply-hex", ""});
    TServicoCli servico({"--model", "balFilizola", "--port", muda.Porta()});
    ASSERT_TRUE(
        RodarEventos(LimiteMs, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteHttp http;
    const auto pedido = Pedir(servico, "/v1/scales/scale1/weight?stable=1&timeout=5000");
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return Esperando(http, servico) == 1; }));

    ASSERT_EQ(::kill(pid_t(servico.Pid()), SIGTERM), 0);
    const auto r = pedido->LerResposta(LimiteMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Status(), 503);
    EXPECT_TRUE(servico.Terminou(2000)) << "the service waited for the silent scale's time-out";
    EXPECT_EQ(servico.Parar(), 0) << servico.Erros().toStdString();
}

// The reader of the service's log goes away (a log collector restarted): the next log
// line finds nobody and the service goes on serving.
TEST(ServicoCiclo, ALogReaderThatGoesAwayDoesNotEndTheService) {
    auto sim = std::make_unique<TSimuladorCli>(QStringList{"--model", "balToledo", "--weight", "2"});
    int log[2];
    ASSERT_EQ(::pipe2(log, O_CLOEXEC), 0);
    QProcess servico;
    servico.setChildProcessModifier([escrita = log[1]] { ::dup2(escrita, STDERR_FILENO); });
    servico.start(QStringLiteral(VORNBAL_EXE),
                  {"serve", "--model", "balToledo", "--port", sim->Porta(), "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(servico.waitForStarted());
    ::close(log[1]);
    QByteArray lido;
    const QRegularExpression online(QStringLiteral("serving 1 scale on (\\S+)\n(.|\n)*scale1 online"));
    QRegularExpressionMatch m;
    while (!(m = online.match(QString::fromUtf8(lido))).hasMatch()) {
        pollfd p{log[0], POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, LimiteMs), 0) << lido.toStdString();
        char bloco[512];
        const ssize_t n = ::read(log[0], bloco, sizeof bloco);
        ASSERT_GT(n, 0);
        lido.append(bloco, n);
    }
    const QString base = m.captured(1).chopped(1);
    ::close(log[0]);

    sim.reset(); // the scale goes: the service logs it offline, to nobody
    TClienteHttp http;
    ASSERT_TRUE(RodarEventos(LimiteMs,
                             [&] {
                                 const TRespostaHttp r = http.Obter(base + "/v1/health");
                                 return r.Status == 200 &&
                                        !r.Objeto()["scales"].toArray()[0].toObject()["online"].toBool();
                             }))
        << "exit code " << servico.exitCode();
    EXPECT_EQ(http.Obter(base + "/v1/scales").Status, 200);
    EXPECT_EQ(servico.state(), QProcess::Running);
    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(LimiteMs * 2));
    EXPECT_EQ(servico.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(servico.exitCode(), 0);
}

// A scale whose port's rights are mended comes back by itself, and says so: the
// recovery is a log line of its own and counts as a reconnection.
TEST(ServicoCiclo, AScaleThatRecoversWhenItsRightsChangeSaysSoAndCountsIt) {
    EXIGIR_PARTE_REAL(::geteuid() == 0 && ::getpwnam("nobody"),
                      QStringLiteral("running the service as another user needs root and user nobody"));
    TBalancaPty balanca;
    balanca.Responder('\x05', {QByteArray("\x02 01.250\x03")});
    const QByteArray no = QFile::encodeName(balanca.Caminho());
    ASSERT_EQ(::chmod(no.constData(), 0600), 0);
    TServicoCli servico({"--model", "balToledo", "--port", balanca.Caminho()}, false,
                        {QStringLiteral("runuser"), "-u", "nobody", "--"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    ASSERT_TRUE(RodarEventos(10000, [&] {
        return servico.Erros().contains(QStringLiteral("Permission denied"));
    })) << servico.Erros().toStdString();
    ASSERT_EQ(::chmod(no.constData(), 0666), 0);
    const QString volta =
        QStringLiteral("vornbal serve: scale1 online again: %1 (it was offline: %1: Communication "
                       "error 13: Permission denied; ")
            .arg(balanca.Caminho());
    EXPECT_TRUE(RodarEventos(15000, [&] { return servico.Erros().contains(volta); }))
        << servico.Erros().toStdString();
    TClienteHttp http;
    const TRespostaHttp saude = http.Obter(servico.Url(QStringLiteral("/v1/health")));
    EXPECT_EQ(saude.Objeto()["scales"].toArray()[0].toObject()["reconnects"].toInt(), 1)
        << saude.Corpo.toStdString();
}

} // namespace
