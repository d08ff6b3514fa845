// Interpretation throughput of every scale model: one realistic reply read over and
// over, and a rotating set of garbage replies (what a line at the wrong baud rate
// delivers).  Items per second is replies per second on one core.
#include "VornBALModelo.h"
#include "VornErros.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

QByteArray H(const char* hex) {
    return QByteArray::fromHex(hex);
}

// A realistic reply of each model, read through the model's row of the table with
// the model's own positions (the generic models with 2 and 6).
struct TModeloBench {
    TVornBALModelo modelo;
    QByteArray realista;
    int posIni = 0, posFim = 0;
};

const std::vector<TModeloBench>& Modelos() {
    static const std::vector<TModeloBench> tabela = {
        {balNenhum, H("02 3030313235300d"), 2, 6},
        {balGenerica, H("02 3030313235300d"), 2, 6},
        {balToledo, H("02 20 303031323530 20") + QByteArray(12, ' ') + H("0d")},
        {balToledo2090, H("0d0a 02 20 78 20 30303031323530 2020202020 0d0a")},
        {balToledo2180, H("50 60 303030313235")},
        {balFilizola, H("02 303031323530 03")},
        {balUrano, H("5045534f3a 20 312c323530 6b67 0d0a")},
        {balUranoPOP, H("5045534f204c3a 20 312c323530 6b67 0d0a")},
        {balMagna, H("5045534f 20 312e323530 6b67 0d0a")},
        {balMagellan, H("02 20 303031323530 20") + QByteArray(12, 'A') + H("0d")},
        {balLucasTec, H("027820312e323530206b67204c207820302e323530206b672054207820312e353030206b67204220")},
        {balLider, H("012020312e3235304502")},
        {balLibratek, H("5354787878782b3030312e32333435"), 7, 9},
        {balSaturno, H("b0b0b12eb2b5b0450d0a")},
        {balAFTS, H("783035322e3130307878")},
        {balDigitron, H("0230303132353003")},
        {balRinnert, H("022b30312e32353003")},
        {balMuller, H("022b30312e32353003")},
    };
    return tabela;
}

// 256 replies of 1 to 40 random bytes, the same on every run.
const std::vector<QByteArray>& Lixo() {
    static const std::vector<QByteArray> lixo = [] {
        std::mt19937 gerador(20240601);
        std::vector<QByteArray> v;
        for (int i = 0; i < 256; ++i) {
            QByteArray r(int(gerador() % 40) + 1, '\0');
            for (char& c : r)
                c = char(gerador());
            v.push_back(r);
        }
        return v;
    }();
    return lixo;
}

// One reply through the model's interpretation; Toledo and Magellan carry their
// state from one reply to the next, as their objects do.
double Interpretar(const TModeloBench& m, const QByteArray& r, TEstadoModelo& estado) {
    return FichaModelo(m.modelo).Interpretar(r, m.posIni, m.posFim, '.', estado);
}

// An unreadable weight field raises; a read turns that into -9, so it is part of
// the cost of garbage.
double Ler(const TModeloBench& m, const QByteArray& r, TEstadoModelo& estado) {
    try {
        return Interpretar(m, r, estado);
    } catch (const EVornErro&) {
        return -9;
    }
}

void BM_Realista(benchmark::State& estado, const TModeloBench* m) {
    const QByteArray resposta = m->realista;
    TEstadoModelo memoria;
    for (auto _ : estado)
        benchmark::DoNotOptimize(Ler(*m, resposta, memoria));
    estado.SetItemsProcessed(estado.iterations());
}

void BM_Lixo(benchmark::State& estado, const TModeloBench* m) {
    const std::vector<QByteArray>& lixo = Lixo();
    TEstadoModelo memoria;
    size_t i = 0;
    for (auto _ : estado)
        benchmark::DoNotOptimize(Ler(*m, lixo[i++ & 255], memoria));
    estado.SetItemsProcessed(estado.iterations());
}

// How many garbage replies of the set raise (reported once per model as a counter).
void BM_LixoQueFalha(benchmark::State& estado, const TModeloBench* m) {
    TEstadoModelo memoria;
    for (auto _ : estado) {
        int falhas = 0;
        for (const QByteArray& r : Lixo()) {
            try {
                benchmark::DoNotOptimize(Interpretar(*m, r, memoria));
            } catch (const EVornErro&) {
                ++falhas;
            }
        }
        estado.counters["falhas_de_256"] = falhas;
    }
}

const bool registrados = [] {
    for (const TModeloBench& m : Modelos()) {
        const std::string nome = NomeModelo(m.modelo).toStdString();
        benchmark::RegisterBenchmark(("Interpretar/realista/" + nome).c_str(), BM_Realista, &m);
        benchmark::RegisterBenchmark(("Interpretar/lixo/" + nome).c_str(), BM_Lixo, &m);
        benchmark::RegisterBenchmark(("Interpretar/lixo_falhas/" + nome).c_str(), BM_LixoQueFalha, &m)
            ->Iterations(1);
    }
    return true;
}();

} // namespace
