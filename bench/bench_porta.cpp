// The port side of a reading, over a real pseudo-terminal: asking an idle port how
// many bytes wait, and a whole on-demand reading against a scale that answers at
// once.  A reading must cost the protocol's 200 ms pause and next to nothing more:
// the counter "sobra_us" is the median reading time minus those 200 ms.
#include "BalancaPty.h"
#include "VornBAL.h"
#include "VornDevice.h"
#include "VornUtil.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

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
