// MQTT load: N simulated streaming scales read by one `vornbal serve`, which publishes
// them to a private Mosquitto broker, watched by an independent subscriber.  Every
// frame carries a weight of its own, so every frame is a change the service must
// publish; the subscriber's arrival time minus the frame's departure is the
// end-to-end latency.  The machine's load average is printed with the figures: on a
// shared machine it explains most of the spread.
//   vornbal_carga_mqtt [--scales 64] [--seconds 60] [--period-ms 50] [--qos 1]
// Exits 1 when a published reading never reached the subscriber.
#include "AssinanteMqtt.h"
#include "BalancaPty.h"
#include "MosquittoPrivado.h"
#include "VornSimQuadros.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Relogio = std::chrono::steady_clock;

// Libratek streams unasked and carries four decimals: frame k weighs 1 + k / 10000 kg.
double PesoDoQuadro(int k) {
    return 1.0 + k / 10000.0;
}

struct TCpu {
    double Segundos = 0;
    long RssKb = 0;
};

TCpu CpuDe(qint64 pid) {
    TCpu r;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray linha = stat.readAll();
        const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
        if (campos.size() > 13)
            r.Segundos =
                double(campos[11].toLongLong() + campos[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& l : status.readAll().split('\n'))
            if (l.startsWith("VmRSS:")) r.RssKb = l.mid(6).trimmed().split(' ').first().toLong();
    return r;
}

double Percentil(std::vector<double>& v, double p) {
    if (v.empty()) return NAN;
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + qsizetype(i), v.end());
    return v[i];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOptions({{"scales", "Simulated scales.", "N", "64"},
                  {"seconds", "How long they stream.", "S", "60"},
                  {"period-ms", "A frame from each scale every MS ms.", "MS", "50"},
                  {"qos", "QoS of the service's publications.", "0|1", "1"}});
    p.addHelpOption();
    p.process(app);
    const int n = p.value("scales").toInt();
    const int segundos = p.value("seconds").toInt();
    const int periodoMs = p.value("period-ms").toInt();
    const int quadros = segundos * 1000 / periodoMs;

    TMosquittoPrivado broker;
    if (!broker.Pronto()) {
        std::fprintf(stderr, "%s\n", qPrintable(broker.Motivo()));
        return 1;
    }
    std::vector<std::unique_ptr<TBalancaPty>> balancas;
    QTemporaryDir pasta;
    QByteArray ini = "[mqtt]\nurl = " + broker.Url().toUtf8() +
                     "\nservice_id = bench\nqos = " + p.value("qos").toUtf8() + "\n";
    for (int i = 0; i < n; ++i) {
        balancas.push_back(std::make_unique<TBalancaPty>());
        ini += "\n[s" + QByteArray::number(i) +
               "]\nmodel = balLibratek\nmode = monitor\nport = " + balancas.back()->Caminho().toUtf8() + "\n";
    }
    QFile arquivo(pasta.filePath("carga.ini"));
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(ini);
    arquivo.close();

    TAssinanteMqtt assinante(broker.Porta(), QStringLiteral("vornbal/bench/#"));
    if (!assinante.Assinado()) {
        std::fprintf(stderr, "the subscriber could not subscribe\n");
        return 1;
    }
    // The service's log (a line per scale going online) is kept apart from the figures
    // and shown when something went wrong.
    const QString registro = pasta.filePath("servico.log");
    const auto mostrarRegistro = [&registro] {
        QFile f(registro);
        if (f.open(QIODevice::ReadOnly)) std::fprintf(stderr, "%s", f.readAll().constData());
    };
    QProcess servico;
    servico.setStandardErrorFile(registro);
    servico.start(QStringLiteral(VORNBAL_EXE),
                  {"serve", "--config", arquivo.fileName(), "--listen", "127.0.0.1:0"});
    if (!servico.waitForStarted()) return 1;
    for (int i = 0; i < n; ++i) {
        const QString topico = QStringLiteral("vornbal/bench/s%1/online").arg(i);
        if (!assinante.Esperar(topico, 20000, [](const TMensagemMqtt& m) { return m.Conteudo == "true"; })) {
            mostrarRegistro();
            std::fprintf(stderr, "scale s%d never came online\n", i);
            return 1;
        }
    }

    std::vector<QByteArray> quadro(size_t(quadros) + 1);
    for (int k = 1; k <= quadros; ++k)
        quadro[size_t(k)] = ConstruirRespostas(balLibratek, PesoDoQuadro(k), 0, '.').first();
    std::vector<std::vector<Relogio::time_point>> enviado(
        size_t(n), std::vector<Relogio::time_point>(size_t(quadros) + 1));

    const TCpu cpuAntes = CpuDe(servico.processId());
    const auto inicio = Relogio::now() + std::chrono::milliseconds(200);
    // The scales are not in step: scale i sends at i/n of the period.
    std::thread emissor([&] {
        for (int k = 1; k <= quadros; ++k)
            for (int i = 0; i < n; ++i) {
                const auto quando = inicio + std::chrono::microseconds(qint64(k - 1) * periodoMs * 1000 +
                                                                       qint64(i) * periodoMs * 1000 / n);
                std::this_thread::sleep_until(quando);
                enviado[size_t(i)][size_t(k)] = Relogio::now();
                balancas[size_t(i)]->Enviar(quadro[size_t(k)]);
            }
    });
    // The subscriber's network thread collects; this thread only waits.
    while (Relogio::now() < inicio + std::chrono::seconds(segundos))
        assinante.Durante(QStringLiteral("-"), 200);
    emissor.join();
    assinante.Durante(QStringLiteral("-"), 3000);
    const TCpu cpuDepois = CpuDe(servico.processId());
    servico.terminate();
    servico.waitForFinished(10000);

    // Two measures of loss: a reading the service published that never reached the
    // subscriber shows as a gap in the record's per-scale sequence number; a frame
    // that did not become a reading of its own (read together with the next one when
    // the service fell behind) has no record with its weight.
    std::vector<double> latencias;
    long publicados = 0, semLeitura = 0, naoEntregues = 0, foraDeOrdem = 0;
    for (int i = 0; i < n; ++i) {
        std::vector<bool> chegou(size_t(quadros) + 1);
        std::vector<qint64> seqs;
        int ultimo = 0;
        for (const TMensagemMqtt& m : assinante.Mensagens(QStringLiteral("vornbal/bench/s%1/state").arg(i))) {
            ++publicados;
            const QJsonObject j = QJsonDocument::fromJson(m.Conteudo).object();
            seqs.push_back(j["seq"].toInteger());
            const int k = int(std::lround((j["weight"].toDouble() - 1.0) * 10000));
            if (k < 1 || k > quadros || chegou[size_t(k)]) continue;
            chegou[size_t(k)] = true;
            if (k < ultimo) ++foraDeOrdem;
            ultimo = k;
            latencias.push_back(
                std::chrono::duration<double, std::milli>(m.Chegada - enviado[size_t(i)][size_t(k)]).count());
        }
        semLeitura += std::count(chegou.begin() + 1, chegou.end(), false);
        std::sort(seqs.begin(), seqs.end());
        seqs.erase(std::unique(seqs.begin(), seqs.end()), seqs.end());
        if (!seqs.empty()) naoEntregues += long(seqs.back() - seqs.front() + 1) - long(seqs.size());
    }
    const double cpu = cpuDepois.Segundos - cpuAntes.Segundos;
    QFile carga(QStringLiteral("/proc/loadavg"));
    carga.open(QIODevice::ReadOnly);
    std::printf("scales %d, %d s, a frame every %d ms per scale, QoS %s; load average %s\n", n, segundos,
                periodoMs, qPrintable(p.value("qos")), carga.readLine(15).trimmed().constData());
    std::printf("frames sent       %ld\n", long(n) * quadros);
    std::printf("states published  %ld  (%.0f messages/s)\n", publicados, double(publicados) / segundos);
    std::printf("not delivered     %ld  (published, never reached the subscriber)\n", naoEntregues);
    std::printf("frames merged     %ld  (read together with the next frame)\n", semLeitura);
    std::printf("out of order      %ld\n", foraDeOrdem);
    std::printf("latency ms        median %.2f  p99 %.2f  max %.2f\n", Percentil(latencias, 0.5),
                Percentil(latencias, 0.99), Percentil(latencias, 1.0));
    std::printf("service CPU       %.1f %% of one core, RSS %ld kB\n", 100.0 * cpu / (segundos + 3),
                cpuDepois.RssKb);
    if (naoEntregues == 0) return 0;
    mostrarRegistro();
    return 1;
}
