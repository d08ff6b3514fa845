// The port side of a reading, over a real pseudo-terminal: asking an idle port how
// many bytes wait, and a whole on-demand reading against a scale that answers at
// once.  A reading must cost the protocol's 200 ms pause and next to nothing more:
// the counter "sobra_us" is the median reading time minus those 200 ms.
#include "BalancaPty.h"
#include "VornBAL.h"
#include "VornBALClass.h"
#include "VornDevice.h"
#include "VornUtil.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The component's timer wants an application object, as in the window.
void GarantirAplicacao() {
    static int argc = 1;
    static char nome[] = "vornbal_bench";
    static char* argv[] = {nome, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    DefinirConfiguracaoRegional(TConfiguracaoRegional{});
}

void BM_BytesParaLerPortaOciosa(benchmark::State& estado) {
    GarantirAplicacao();
    TBalancaPty balanca;
    TVornDevice device;
    device.SetPorta(balanca.Caminho());
    device.Ativar();
    for (auto _ : estado)
        benchmark::DoNotOptimize(device.BytesParaLer());
    estado.SetItemsProcessed(estado.iterations());
    device.Desativar();
}
BENCHMARK(BM_BytesParaLerPortaOciosa);

// The yardstick for the above: the bare system call on the same kind of port.
void BM_FIONREADDireto(benchmark::State& estado) {
    TBalancaPty balanca;
    const int fd = ::open(balanca.Caminho().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int quantos = 0;
    for (auto _ : estado) {
        ::ioctl(fd, FIONREAD, &quantos);
        benchmark::DoNotOptimize(quantos);
    }
    estado.SetItemsProcessed(estado.iterations());
    ::close(fd);
}
BENCHMARK(BM_FIONREADDireto);

// One LePeso per iteration with the reply already there when the pause ends.
void LeituraSobDemanda(benchmark::State& estado, TVornBALModelo modelo, const QByteArray& resposta,
                       bool comLog) {
    GarantirAplicacao();
    TBalancaPty balanca;
    balanca.Responder('\x05', {resposta});
    QTemporaryDir pasta;
    TVornBAL bal;
    bal.SetModelo(modelo);
    bal.SetPorta(balanca.Caminho());
    if (modelo == balGenerica) {
        bal.SetPosIni(2);
        bal.SetPosFim(6);
    }
    if (comLog) bal.SetArqLOG(pasta.filePath(QStringLiteral("bench.log")));
    bal.Ativar();
    std::vector<double> sobras;
    double peso = 0;
    for (auto _ : estado) {
        const auto inicio = std::chrono::steady_clock::now();
        peso = bal.LePeso(2000);
        const auto fim = std::chrono::steady_clock::now();
        sobras.push_back(std::chrono::duration<double, std::micro>(fim - inicio).count() - 200000.0);
    }
    bal.Desativar();
    std::nth_element(sobras.begin(), sobras.begin() + sobras.size() / 2, sobras.end());
    estado.counters["sobra_us"] = sobras[sobras.size() / 2];
    estado.counters["peso"] = peso;
}

const QByteArray Toledo = QByteArray::fromHex("02303031323530") + '\r';

// The read path without the protocol's pause: the request (log line, purge, send)
// and, once the reply is there, the read (packet, log lines, interpretation).  Only
// those two steps are timed; waiting for the scale is not.
void CaminhoSemPausa(benchmark::State& estado, bool comLog) {
    GarantirAplicacao();
    TBalancaPty balanca;
    balanca.Responder('\x05', {Toledo});
    QTemporaryDir pasta;
    TVornBAL bal;
    bal.SetModelo(balToledo);
    bal.SetPorta(balanca.Caminho());
    if (comLog) bal.SetArqLOG(pasta.filePath(QStringLiteral("bench.log")));
    bal.Ativar();
    for (auto _ : estado) {
        const auto t0 = std::chrono::steady_clock::now();
        bal.BAL()->SolicitarPeso();
        const auto t1 = std::chrono::steady_clock::now();
        while (bal.Device()->BytesParaLer() < Toledo.size())
            std::this_thread::yield();
        const auto t2 = std::chrono::steady_clock::now();
        bal.BAL()->LeSerial(1000);
        const auto t3 = std::chrono::steady_clock::now();
        estado.SetIterationTime(std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
    }
    estado.counters["peso"] = bal.UltimoPesoLido();
    bal.Desativar();
}
void BM_CaminhoSemPausaToledo(benchmark::State& estado) {
    CaminhoSemPausa(estado, false);
}
BENCHMARK(BM_CaminhoSemPausaToledo)->UseManualTime()->Unit(benchmark::kMicrosecond);
void BM_CaminhoSemPausaToledoComLog(benchmark::State& estado) {
    CaminhoSemPausa(estado, true);
}
BENCHMARK(BM_CaminhoSemPausaToledoComLog)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LePesoToledoPty(benchmark::State& estado) {
    LeituraSobDemanda(estado, balToledo, Toledo, false);
}
BENCHMARK(BM_LePesoToledoPty)->Iterations(25)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LePesoToledoPtyComLog(benchmark::State& estado) {
    LeituraSobDemanda(estado, balToledo, Toledo, true);
}
BENCHMARK(BM_LePesoToledoPtyComLog)->Iterations(25)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LePesoGenericoPty(benchmark::State& estado) {
    LeituraSobDemanda(estado, balGenerica, Toledo, false);
}
BENCHMARK(BM_LePesoGenericoPty)->Iterations(25)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The yardstick: what the system's own 200 ms sleep overshoots on this machine.
void BM_Pausa200(benchmark::State& estado) {
    std::vector<double> sobras;
    for (auto _ : estado) {
        const auto inicio = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sobras.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count() -
            200000.0);
    }
    std::nth_element(sobras.begin(), sobras.begin() + sobras.size() / 2, sobras.end());
    estado.counters["sobra_us"] = sobras[sobras.size() / 2];
}
BENCHMARK(BM_Pausa200)->Iterations(25)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
