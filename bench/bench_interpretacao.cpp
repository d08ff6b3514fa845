// Interpretation throughput of every scale model: one realistic reply read over and
// over, and a rotating set of garbage replies (what a line at the wrong baud rate
// delivers).  Items per second is replies per second on one core.
#include "VornBALAFTS.h"
#include "VornBALClass.h"
#include "VornBALDigitron.h"
#include "VornBALFilizola.h"
#include "VornBALLibratek.h"
#include "VornBALLider.h"
#include "VornBALLucasTec.h"
#include "VornBALMagellan.h"
#include "VornBALMagna.h"
#include "VornBALModelo.h"
#include "VornBALMuller.h"
#include "VornBALRinnert.h"
#include "VornBALSaturno.h"
#include "VornBALToledo.h"
#include "VornBALToledo2090.h"
#include "VornBALToledo2180.h"
#include "VornBALUrano.h"
#include "VornBALUranoPOP.h"
#include "VornErros.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using TInterpretar = std::function<double(const QByteArray&)>;

struct TModeloBench {
    TVornBALModelo modelo;
    QByteArray realista;
    TInterpretar interpretar;
};

QByteArray H(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Toledo and Magellan carry state from one reply to the next, as their objects do.
TEstadoToledo estadoToledo;
TEstadoMagellan estadoMagellan;
QByteArray corteEth;

const std::vector<TModeloBench>& Modelos() {
    static const std::vector<TModeloBench> tabela = {
        {balNenhum, H("02 3030313235300d"),
         [](const QByteArray& r) { return InterpretarGenerico(r, 2, 6, '.'); }},
        {balGenerica, H("02 3030313235300d"),
         [](const QByteArray& r) { return InterpretarGenerico(r, 2, 6, '.'); }},
        {balToledo, H("02 20 303031323530 20") + QByteArray(12, ' ') + H("0d"),
         [](const QByteArray& r) { return InterpretarToledo(r, '.', estadoToledo, &corteEth); }},
        {balToledo2090, H("0d0a 02 20 78 20 30303031323530 2020202020 0d0a"),
         [](const QByteArray& r) { return InterpretarToledo2090(r, '.'); }},
        {balToledo2180, H("50 60 303030313235"),
         [](const QByteArray& r) { return InterpretarToledo2180(r, '.'); }},
        {balFilizola, H("02 303031323530 03"),
         [](const QByteArray& r) { return InterpretarFilizola(r, '.'); }},
        {balUrano, H("5045534f3a 20 312c323530 6b67 0d0a"),
         [](const QByteArray& r) { return InterpretarUrano(r, '.'); }},
        {balUranoPOP, H("5045534f204c3a 20 312c323530 6b67 0d0a"),
         [](const QByteArray& r) { return InterpretarUranoPOP(r, '.'); }},
        {balMagna, H("5045534f 20 312e323530 6b67 0d0a"),
         [](const QByteArray& r) { return InterpretarMagna(r, '.'); }},
        {balMagellan, H("02 20 303031323530 20") + QByteArray(12, 'A') + H("0d"),
         [](const QByteArray& r) { return InterpretarMagellan(r, '.', estadoMagellan); }},
        {balLucasTec, H("027820312e323530206b67204c207820302e323530206b672054207820312e353030206b67204220"),
         [](const QByteArray& r) { return InterpretarLucasTec(r, '.'); }},
        {balLider, H("012020312e3235304502"), [](const QByteArray& r) { return InterpretarLider(r, '.'); }},
        {balLibratek, H("5354787878782b3030312e32333435"),
         [](const QByteArray& r) { return InterpretarLibratek(r, 7, 9, '.').Peso; }},
        {balSaturno, H("b0b0b12eb2b5b0450d0a"),
         [](const QByteArray& r) { return InterpretarSaturno(r, '.'); }},
        {balAFTS, H("783035322e3130307878"), [](const QByteArray& r) { return InterpretarAFTS(r, '.'); }},
        {balDigitron, H("0230303132353003"), [](const QByteArray& r) { return InterpretarDigitron(r, '.'); }},
        {balRinnert, H("022b30312e32353003"), [](const QByteArray& r) { return InterpretarRinnert(r, '.'); }},
        {balMuller, H("022b30312e32353003"), [](const QByteArray& r) { return InterpretarMuller(r, '.'); }},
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

// An unreadable weight field raises; a read turns that into -9, so it is part of
// the cost of garbage.
double Ler(const TInterpretar& f, const QByteArray& r) {
    try {
        return f(r);
    } catch (const EVornErro&) {
        return -9;
    }
}

void BM_Realista(benchmark::State& estado, const TModeloBench* m) {
    const QByteArray resposta = m->realista;
    for (auto _ : estado)
        benchmark::DoNotOptimize(Ler(m->interpretar, resposta));
    estado.SetItemsProcessed(estado.iterations());
}

void BM_Lixo(benchmark::State& estado, const TModeloBench* m) {
    const std::vector<QByteArray>& lixo = Lixo();
    size_t i = 0;
    for (auto _ : estado)
        benchmark::DoNotOptimize(Ler(m->interpretar, lixo[i++ & 255]));
    estado.SetItemsProcessed(estado.iterations());
}

// How many garbage replies of the set raise (reported once per model as a counter).
void BM_LixoQueFalha(benchmark::State& estado, const TModeloBench* m) {
    for (auto _ : estado) {
        int falhas = 0;
        for (const QByteArray& r : Lixo()) {
            try {
                benchmark::DoNotOptimize(m->interpretar(r));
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
