// Live records over a real WebSocket client, and scales whose port goes away and comes
// back: a simulator killed and started again on the same TCP port, and a pty that
// closes and returns under the same link name, as a USB adapter does after a replug.
#include "ApoioServico.h"
#include "Arquivo.h"
#include "BalancaPty.h"
#include "ClienteTcp.h"
#include "ServidorTcp.h"
#include "TransmissaoContinua.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Filizola frames for `primeiro`, `primeiro` + 1, ... `ultimo` grams, the last repeating.
QStringList Rampa(int primeiro, int ultimo) {
    QStringList hex;
    for (int g = primeiro; g <= ultimo; ++g)
        hex << QuadroFilizola(g);
    return hex;
}

QStringList Simulador(const QString& porta, int primeiro, int ultimo, const QStringList& extra = {}) {
    QStringList a{"--model", "balFilizola", "--stream", "100", "--port", porta};
    a << extra << "--reply-hex" << Rampa(primeiro, ultimo);
    return a;
}

// Bounds for waits on the service, far above what it needs on an idle machine (the
// offline state comes with the hang-up itself), so that a loaded machine does not fail
// them.  A reopen may come up to 10 s (the longest back-off) after the port returns.
constexpr int ProntoMs = 10000;
constexpr int VoltaMs = 30000;

bool EhLeitura(const QJsonObject& m) {
    return m.contains(QStringLiteral("status"));
}
bool EhEstado(const QJsonObject& m, const char* estado) {
    return m.value(QStringLiteral("state")).toString() == QLatin1String(estado);
}

// The records from message `desde` on: stable weights that rise with the frames, fresh
// and in order, and sequence numbers one apart, so no record is lost on the way.
void EsperarLeiturasSeguidas(TClienteWs& ws, int desde, int quantas) {
    const auto leituras = [&] {
        QList<QJsonObject> l;
        for (int i = desde; i < ws.Mensagens.size(); ++i)
            if (EhLeitura(ws.Mensagens[i])) l << ws.Mensagens[i];
        return l;
    };
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] { return leituras().size() >= quantas; }));
    const QList<QJsonObject> l = leituras();
    for (int i = 1; i < quantas; ++i) {
        SCOPED_TRACE(QJsonDocument(l[i]).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(l[i].value("status").toString(), QStringLiteral("stable"));
        const double gramas = (l[i].value("weight").toDouble() - l[i - 1].value("weight").toDouble()) * 1000;
        EXPECT_GE(gramas, 1 - 1e-6);
        EXPECT_NEAR(gramas, std::round(gramas), 1e-6);
        EXPECT_EQ(l[i].value("seq").toInt(), l[i - 1].value("seq").toInt() + 1);
    }
}

// The grams of scale `id`'s stable records at `ws`, in the order they came, and whether
// their sequence numbers ran one apart.
std::pair<QList<int>, bool> GramasDe(const TClienteWs& ws, const QString& id) {
    QList<int> g;
    bool seguidas = true;
    int seq = -1;
    for (const QJsonObject& m : ws.Mensagens) {
        if (!EhLeitura(m) || m.value("scale").toString() != id) continue;
        if (seq >= 0) seguidas = seguidas && m.value("seq").toInt() == seq + 1;
        seq = m.value("seq").toInt();
        if (m.value("status").toString() == QStringLiteral("stable"))
            g << int(std::lround(m.value("weight").toDouble() * 1000));
    }
    return {g, seguidas};
}

// The names of the threads of process `pid`.
QStringList NomesDasThreads(qint64 pid) {
    const QString tarefas = QStringLiteral("/proc/%1/task/").arg(pid);
    QStringList nomes;
    for (const QString& tid : QDir(tarefas).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        nomes << QString::fromUtf8(LerArquivo(tarefas + tid + QStringLiteral("/comm")).trimmed());
    return nomes;
}

// The times thread `tid` of process `pid` was put to sleep and woken since it started.
qint64 Despertares(qint64 pid, qint64 tid) {
    const QByteArray status = LerArquivo(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(tid));
    const qsizetype i = status.indexOf("voluntary_ctxt_switches:");
    return i < 0 ? -1 : status.mid(i + 24, status.indexOf('\n', i) - i - 24).trimmed().toLongLong();
}

// A streamed frame is read, made into its record and written to the live client by one
// thread: the main thread, which answers requests, is not woken on its way.
TEST(ServicoAoVivo, AStreamedFrameOnItsWayToTheClientWakesNotTheMainThread) {
    constexpr int Quadros = 60;
    TBalancaPty balanca;
    TServicoCli servico({"--model", "balFilizola", "--port", balanca.Caminho(), "--mode", "monitor"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    TClienteWs ws(servico.UrlWs("/v1/scales/scale1/live"));
    ASSERT_TRUE(ws.Conectar());
    ASSERT_GE(ws.Esperar([](const QJsonObject& m) { return EhEstado(m, "online"); }, ProntoMs), 0);
    RodarEventos(200, [] { return false; }); // the connection's own work on the main thread is done
    const qint64 antes = Despertares(servico.Pid(), servico.Pid());
    ASSERT_GE(antes, 0);
    const int desde = int(ws.Mensagens.size());
    for (int k = 1; k <= Quadros; ++k) {
        balanca.Enviar(QByteArray::fromHex(QuadroFilizola(1000 + k).toLatin1()));
        RodarEventos(15, [] { return false; });
    }
    EsperarLeiturasSeguidas(ws, desde, Quadros);
    // The main thread may wake for its own reasons (none is expected here); once a frame
    // would be Quadros times.
    EXPECT_LT(Despertares(servico.Pid(), servico.Pid()) - antes, Quadros / 4);
}

TEST(ServicoAoVivo, AStreamingScaleReachesTheClientsFreshAndInOrder) {
    TSimuladorCli sim(Simulador("pty", 1001, 1100));
    TServicoCli servico({"--model", "balFilizola", "--port", sim.Porta(), "--mode", "monitor"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    TClienteWs uma(servico.UrlWs("/v1/scales/scale1/live"));
    TClienteWs todas(servico.UrlWs("/v1/live"));
    ASSERT_TRUE(uma.Conectar());
    ASSERT_TRUE(todas.Conectar());
    // The state first, on connecting.
    ASSERT_GE(uma.Esperar([](const QJsonObject& m) { return EhEstado(m, "online"); }, 5000), 0);
    EXPECT_EQ(uma.Mensagens[0].value("scale").toString(), QStringLiteral("scale1"));
    EsperarLeiturasSeguidas(uma, 0, 10);
    EsperarLeiturasSeguidas(todas, 0, 10);
    // A client tells the two kinds of message apart by what each says it is.
    for (const QJsonObject& m : std::as_const(uma.Mensagens))
        EXPECT_EQ(m.value("type").toString(),
                  EhLeitura(m) ? QStringLiteral("reading") : QStringLiteral("state"));

    TClienteWs nenhuma(servico.UrlWs("/v1/scales/nope/live"));
    ASSERT_TRUE(RodarEventos(5000, [&] { return nenhuma.Fechado; }));
    EXPECT_TRUE(nenhuma.Erro.contains(QLatin1String("404"))) << nenhuma.Erro.toStdString();
    EXPECT_TRUE(nenhuma.Mensagens.isEmpty());
}

TEST(ServicoAoVivo, FramesThatArriveTogetherAreEachTheirOwnReading) {
    TBalancaPty balanca;
    TServicoCli servico({"--model", "balLibratek", "--port", balanca.Caminho(), "--mode", "monitor"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    ASSERT_TRUE(
        RodarEventos(ProntoMs, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteWs ws(servico.UrlWs("/v1/live"));
    ASSERT_TRUE(ws.Conectar());
    const auto leituras = [&] {
        QList<QJsonObject> l;
        for (const QJsonObject& m : std::as_const(ws.Mensagens))
            if (EhLeitura(m)) l << m;
        return l;
    };

    // Two frames and the start of a third in one write.
    balanca.Enviar("ST,GS,+001.0000kg\r\nST,GS,+002.0000kg\r\nST,GS,+003");
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] { return leituras().size() >= 2; }));
    QList<QJsonObject> l = leituras();
    EXPECT_EQ(l[0].value("weight").toDouble(), 1.0);
    EXPECT_EQ(l[1].value("weight").toDouble(), 2.0);
    EXPECT_EQ(l[1].value("seq").toInt(), l[0].value("seq").toInt() + 1);
    EXPECT_EQ(l[1].value("reply_hex").toString(),
              QString::fromLatin1(QByteArray("ST,GS,+002.0000kg\r\n").toHex()));
    TClienteHttp http;
    EXPECT_EQ(http.Obter(servico.Url("/v1/scales/scale1/last")).Objeto().value("weight").toDouble(), 2.0);

    // The rest of the third frame completes it.
    balanca.Enviar(".0000kg\r\n");
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] { return leituras().size() >= 3; }));
    l = leituras();
    EXPECT_EQ(l.size(), 3);
    EXPECT_EQ(l[2].value("weight").toDouble(), 3.0);
}

// Requests for the weight of a scale that streams are answered by its frames: none
// writes to the scale, none costs a frame, and every frame stays a live reading.
TEST(ServicoAoVivo, WeightRequestsOnAStreamingScaleNeitherWriteToItNorLoseFrames) {
    TBalancaPty balanca;
    TServicoCli servico({"--model", "balFilizola", "--port", balanca.Caminho(), "--mode", "monitor"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    ASSERT_TRUE(
        RodarEventos(ProntoMs, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteWs ws(servico.UrlWs("/v1/scales/scale1/live"));
    ASSERT_TRUE(ws.Conectar());
    constexpr int Quadros = 150;
    QList<QByteArray> quadros;
    for (int g = 1001; g < 1001 + Quadros; ++g)
        quadros << QByteArray::fromHex(QuadroFilizola(g).toLatin1());
    QList<std::shared_ptr<TRespostaHttp>> respostas;
    TClienteHttp http;
    {
        TTransmissaoContinua fluxo(balanca, quadros, 20);
        // A plain request and a stable one every 100 ms while the frames come.
        for (int i = 0; i < 25; ++i) {
            respostas << http.Iniciar(servico.Url("/v1/scales/scale1/weight"))
                      << http.Iniciar(servico.Url("/v1/scales/scale1/weight?stable=1"));
            RodarEventos(100);
        }
        const auto leituras = [&] {
            return std::count_if(ws.Mensagens.begin(), ws.Mensagens.end(), EhLeitura);
        };
        ASSERT_TRUE(RodarEventos(ProntoMs, [&] { return leituras() >= Quadros; }));
    }
    EsperarLeiturasSeguidas(ws, 0, Quadros);
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] {
        return std::all_of(respostas.begin(), respostas.end(), [](const auto& r) { return r->Status != 0; });
    }));
    for (const auto& r : respostas) {
        ASSERT_EQ(r->Status, 200) << r->Corpo.toStdString();
        const double gramas = r->Objeto().value("weight").toDouble() * 1000;
        EXPECT_GE(gramas, 1001 - 1e-6);
        EXPECT_LE(gramas, 1000 + Quadros + 1e-6);
    }
    EXPECT_EQ(balanca.Recebido(), QByteArray()) << "a request wrote to a scale that sends by itself";
}

// Clients that keep the main thread busy without a pause (each asks again as soon as it
// has its answer, and listing the ports is work for the main thread) must not hold
// back the live records: a display goes on showing the weight while they last.
TEST(ServicoAoVivo, ABusyMainThreadStillPassesTheLiveRecordsOn) {
    TSimuladorCli sim(Simulador("pty", 1001, 1400));
    TServicoCli servico({"--model", "balFilizola", "--port", sim.Porta(), "--mode", "monitor"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    TClienteWs ws(servico.UrlWs("/v1/scales/scale1/live"));
    ASSERT_TRUE(ws.Conectar());
    EsperarLeiturasSeguidas(ws, 0, 3);

    constexpr int Insistentes = 40;
    std::atomic<bool> parar{false};
    std::atomic<int> respondidos{0}; // clients that had at least one answer
    std::vector<std::thread> insistentes;
    for (int i = 0; i < Insistentes; ++i)
        insistentes.emplace_back([&, porta = servico.Porta()] {
            TClienteTcp c(porta);
            bool primeira = true;
            while (!parar && c.Get("/v1/ports") && c.LerResposta(ProntoMs))
                if (std::exchange(primeira, false)) ++respondidos;
        });
    const bool todosPedindo = RodarEventos(ProntoMs, [&] { return respondidos == Insistentes; });
    if (todosPedindo) EsperarLeiturasSeguidas(ws, int(ws.Mensagens.size()), 10);
    parar = true;
    for (std::thread& t : insistentes)
        t.join();
    EXPECT_TRUE(todosPedindo);
}

// Readings of many scales that come together travel to the clients together: each
// client still gets every record of every scale it follows, once and in order.
TEST(ServicoAoVivo, BurstsFromManyScalesReachEveryClientWholeAndInOrder) {
    constexpr int Balancas = 6;
    constexpr int Rodadas = 40;
    std::vector<std::unique_ptr<TBalancaPty>> balancas;
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("service.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    for (int i = 0; i < Balancas; ++i) {
        balancas.push_back(std::make_unique<TBalancaPty>());
        ini.write(QStringLiteral("[s%1]\nmodel = balFilizola\nport = %2\nmode = monitor\n\n")
                      .arg(i)
                      .arg(balancas.back()->Caminho())
                      .toUtf8());
    }
    ini.close();
    TServicoCli servico({"--config", ini.fileName()});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] {
        return servico.Erros().count(QStringLiteral(" online: ")) == Balancas;
    })) << servico.Erros().toStdString();
    std::vector<std::unique_ptr<TClienteWs>> todas;
    for (int c = 0; c < 3; ++c) {
        todas.push_back(std::make_unique<TClienteWs>(servico.UrlWs("/v1/live")));
        ASSERT_TRUE(todas.back()->Conectar());
    }
    TClienteWs uma(servico.UrlWs("/v1/scales/s2/live"));
    ASSERT_TRUE(uma.Conectar());

    // Every scale sends at once, round after round: frame k of every scale weighs k grams.
    for (int k = 1; k <= Rodadas; ++k) {
        for (auto& b : balancas)
            b->Enviar(QByteArray::fromHex(QuadroFilizola(k).toLatin1()));
        RodarEventos(5, [] { return false; });
    }
    const auto gramas = GramasDe;
    QList<int> esperadas;
    for (int k = 1; k <= Rodadas; ++k)
        esperadas << k;
    const auto completa = [&](const TClienteWs& ws, const QString& id) {
        return gramas(ws, id).first.size() >= Rodadas;
    };
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] {
        for (const auto& ws : todas)
            for (int i = 0; i < Balancas; ++i)
                if (!completa(*ws, QStringLiteral("s%1").arg(i))) return false;
        return completa(uma, QStringLiteral("s2"));
    }));
    for (std::size_t c = 0; c < todas.size(); ++c)
        for (int i = 0; i < Balancas; ++i) {
            SCOPED_TRACE(QStringLiteral("client %1, scale s%2").arg(c).arg(i).toStdString());
            const auto [g, seguidas] = gramas(*todas[c], QStringLiteral("s%1").arg(i));
            EXPECT_EQ(g, esperadas);
            EXPECT_TRUE(seguidas);
        }
    EXPECT_EQ(gramas(uma, QStringLiteral("s2")).first, esperadas);
    for (const QJsonObject& m : std::as_const(uma.Mensagens))
        EXPECT_EQ(m.value("scale").toString(), QStringLiteral("s2"));
}

// Serial scales in monitor mode share the I/O thread, with no thread of their own:
// each still keeps every frame, and one that is unplugged goes offline and comes back
// on its own while the others stream on.
TEST(ServicoReconexao, StreamingScalesSharingOneLoopEachKeepEveryFrameAndFailAlone) {
    constexpr int Balancas = 3;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<TBalancaPty>> balancas;
    QFile ini(dir.filePath(QStringLiteral("service.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    const auto link = [&](int i) { return dir.filePath(QStringLiteral("scale%1").arg(i)); };
    for (int i = 0; i < Balancas; ++i) {
        balancas.push_back(std::make_unique<TBalancaPty>());
        ASSERT_TRUE(QFile::link(balancas.back()->Caminho(), link(i)));
        ini.write(QStringLiteral("[s%1]\nmodel = balFilizola\nport = %2\nmode = monitor\n\n")
                      .arg(i)
                      .arg(link(i))
                      .toUtf8());
    }
    ini.close();
    TServicoCli servico({"--config", ini.fileName()});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] {
        return servico.Erros().count(QStringLiteral(" online: ")) == Balancas;
    })) << servico.Erros().toStdString();
    const QStringList threads = NomesDasThreads(servico.Pid());
    for (int i = 0; i < Balancas; ++i)
        EXPECT_FALSE(threads.contains(QStringLiteral("s%1").arg(i))) << threads.join(u' ').toStdString();

    TClienteWs ws(servico.UrlWs("/v1/live"));
    ASSERT_TRUE(ws.Conectar());
    ASSERT_GE(ws.Esperar([](const QJsonObject& m) { return EhEstado(m, "online"); }, ProntoMs), 0);
    // Frame k of every scale that is plugged in weighs k grams.
    const auto rodadas = [&](int de, int ate) {
        for (int k = de; k <= ate; ++k) {
            for (auto& b : balancas)
                if (b) b->Enviar(QByteArray::fromHex(QuadroFilizola(k).toLatin1()));
            RodarEventos(5, [] { return false; });
        }
    };
    const auto estadoDe = [](const char* id, const char* estado) {
        return [id, estado](const QJsonObject& m) {
            return m.value("scale").toString() == QLatin1String(id) && EhEstado(m, estado);
        };
    };
    rodadas(1, 10);
    ASSERT_TRUE(
        RodarEventos(ProntoMs, [&] { return GramasDe(ws, QStringLiteral("s1")).first.size() >= 10; }));
    // s1 is unplugged: its line hangs up and its name goes.
    ASSERT_TRUE(QFile::remove(link(1)));
    balancas[1]->Desligar();
    balancas[1].reset();
    const int offline = ws.Esperar(estadoDe("s1", "offline"), ProntoMs);
    ASSERT_GE(offline, 0) << servico.Erros().toStdString();
    rodadas(11, 20);
    // Plugged in again: another line under the same name.
    balancas[1] = std::make_unique<TBalancaPty>();
    ASSERT_TRUE(QFile::link(balancas[1]->Caminho(), link(1)));
    ASSERT_GE(ws.Esperar(estadoDe("s1", "online"), VoltaMs, offline), 0) << servico.Erros().toStdString();
    rodadas(21, 30);

    QList<int> todas, semOFora;
    for (int k = 1; k <= 30; ++k) {
        todas << k;
        if (k <= 10 || k > 20) semOFora << k;
    }
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] {
        return GramasDe(ws, QStringLiteral("s0")).first.size() >= 30 &&
               GramasDe(ws, QStringLiteral("s2")).first.size() >= 30 &&
               GramasDe(ws, QStringLiteral("s1")).first.size() >= 20;
    }));
    for (const char* id : {"s0", "s2"}) {
        SCOPED_TRACE(id);
        const auto [g, seguidas] = GramasDe(ws, QLatin1String(id));
        EXPECT_EQ(g, todas);
        EXPECT_TRUE(seguidas);
    }
    EXPECT_EQ(GramasDe(ws, QStringLiteral("s1")).first, semOFora);
    EXPECT_EQ(servico.Erros().count(QStringLiteral("online again")), 1) << servico.Erros().toStdString();
}

TEST(ServicoReconexao, TcpSimulatorKilledAndStartedAgainOnTheSamePort) {
    const QString porta = QStringLiteral("TCP:127.0.0.1:%1").arg(TServidorTcp::PortaLivre());
    auto sim = std::make_unique<TSimuladorCli>(Simulador(porta, 1001, 1300));
    TServicoCli servico({"--model", "balFilizola", "--port", porta, "--mode", "monitor"});
    TClienteWs ws(servico.UrlWs("/v1/live"));
    ASSERT_TRUE(ws.Conectar());
    EsperarLeiturasSeguidas(ws, 0, 5);

    const int antes = int(ws.Mensagens.size());
    sim->Parar();
    const int offline =
        ws.Esperar([](const QJsonObject& m) { return EhEstado(m, "offline"); }, ProntoMs, antes);
    ASSERT_GE(offline, 0) << "not offline after the port went";
    EXPECT_GE(ws.Esperar([](const QJsonObject& m) { return m.value("status") == QStringLiteral("offline"); },
                         ProntoMs, antes),
              0);

    sim = std::make_unique<TSimuladorCli>(Simulador(porta, 2001, 2300));
    const int online =
        ws.Esperar([](const QJsonObject& m) { return EhEstado(m, "online"); }, VoltaMs, offline);
    ASSERT_GE(online, 0) << servico.Erros().toStdString();
    EsperarLeiturasSeguidas(ws, online, 10);
    EXPECT_GT(ws.Mensagens.last().value("weight").toDouble(), 2.0);

    TClienteHttp http;
    const QJsonObject saude = http.Obter(servico.Url("/v1/health")).Objeto();
    EXPECT_EQ(saude.value("scales").toArray()[0].toObject().value("reconnects").toInt(), 1);
    // One log line per change of state or of the reason: a reopen that fails while the
    // simulator is away may fail for another reason than the hang-up (a loaded machine
    // gets there first), never twice in a row for the same one.
    QStringList linhasOffline;
    for (const QString& linha : servico.Erros().split(QLatin1Char('\n')))
        if (linha.contains(QStringLiteral("scale1 offline"))) linhasOffline << linha;
    ASSERT_GE(linhasOffline.size(), 1) << servico.Erros().toStdString();
    for (qsizetype i = 1; i < linhasOffline.size(); ++i)
        EXPECT_NE(linhasOffline[i], linhasOffline[i - 1]) << servico.Erros().toStdString();
    EXPECT_EQ(servico.Erros().count(QStringLiteral("scale1 online")), 2);
}

TEST(ServicoReconexao, PtyReturningUnderTheSameLinkNameAndAMissingLinkAtStart) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("usb-scale"));
    // The adapter is not plugged in yet: offline, retrying, and nothing created there.
    TServicoCli servico({"--model", "balFilizola", "--port", link, "--mode", "monitor"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    TClienteWs ws(servico.UrlWs("/v1/scales/scale1/live"));
    ASSERT_TRUE(ws.Conectar());
    ASSERT_GE(ws.Esperar([](const QJsonObject& m) { return EhEstado(m, "offline"); }, ProntoMs), 0);
    // Past attempts to open the name again (the first 0.5 s on, the next 1 s later):
    // they created nothing either.  The scale lives on the hub's thread, which wakes for
    // other work too, so the time they take is waited out.
    RodarEventos(2500, [] { return false; });
    EXPECT_FALSE(QFileInfo(link).exists() || QFileInfo(link).isSymLink());

    auto sim = std::make_unique<TSimuladorCli>(Simulador("pty", 1001, 1300, {"--link", link}));
    int online = ws.Esperar([](const QJsonObject& m) { return EhEstado(m, "online"); }, VoltaMs);
    ASSERT_GE(online, 0) << servico.Erros().toStdString();
    EsperarLeiturasSeguidas(ws, online, 5);

    // Unplugged: the far end closes and the link goes.
    const int antes = int(ws.Mensagens.size());
    sim->Parar();
    const int offline =
        ws.Esperar([](const QJsonObject& m) { return EhEstado(m, "offline"); }, ProntoMs, antes);
    ASSERT_GE(offline, 0) << "not offline after the port went";

    // Plugged in again: another pty under the same name.
    sim = std::make_unique<TSimuladorCli>(Simulador("pty", 2001, 2300, {"--link", link}));
    online = ws.Esperar([](const QJsonObject& m) { return EhEstado(m, "online"); }, VoltaMs, offline);
    ASSERT_GE(online, 0) << servico.Erros().toStdString();
    EsperarLeiturasSeguidas(ws, online, 10);
    EXPECT_GT(ws.Mensagens.last().value("weight").toDouble(), 2.0);
}

// After a long outage the pause before a reopen has grown; once the port is open again
// it starts again from its first step, so the next unplug costs half a second, not the
// grown pause.  The link is missing for 8 s, past the reopens at 0.5, 1.5, 3.5 and
// 7.5 s, so the pause that follows the reopen, were it not started again, would be
// 10 s, and would have been 4 s already two steps earlier.
TEST(ServicoReconexao, AfterAReopenThePauseStartsAgainFromItsFirstStep) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("usb-scale"));
    auto primeira = std::make_unique<TBalancaPty>();
    ASSERT_TRUE(QFile::link(primeira->Caminho(), link));
    TServicoCli servico({"--model", "balFilizola", "--port", link});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    const auto aberturas = [&] { return servico.Erros().count(QStringLiteral("scale1 online")); };
    ASSERT_TRUE(RodarEventos(ProntoMs, [&] { return aberturas() == 1; })) << servico.Erros().toStdString();

    // Unplugged: the line hangs up and its name goes, for 8 s.
    ASSERT_TRUE(QFile::remove(link));
    primeira->Desligar();
    RodarEventos(8000);
    TBalancaPty segunda;
    ASSERT_TRUE(QFile::link(segunda.Caminho(), link));
    ASSERT_TRUE(RodarEventos(VoltaMs, [&] { return aberturas() == 2; })) << servico.Erros().toStdString();

    // Replugged at once: the name leads to another line by the time this one hangs up.
    TBalancaPty terceira;
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(terceira.Caminho(), link));
    QElapsedTimer desligada;
    desligada.start();
    segunda.Desligar();
    ASSERT_TRUE(RodarEventos(VoltaMs, [&] { return aberturas() == 3; })) << servico.Erros().toStdString();
    // The first step is 0.5 s; 2 s more leave room for a loaded machine and still
    // fall short of a pause of 4 s.
    EXPECT_LT(desligada.elapsed(), 2500) << "the pause kept the length it had grown to";
}

} // namespace
