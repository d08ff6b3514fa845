// Interpretation throughput of every scale model: one realistic reply read over and
// over, and a rotating set of garbage replies (what a line at the wrong baud rate
// delivers).  Items per second is replies per second on one core.  Two plain
// parsers written for one frame shape each (Filizola, Toledo layout A) run on the
// same replies as the yardstick.
#include "VornBALModelo.h"
#include "VornCodigos.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

// Every reply goes through the same call a read makes: a row's interpretation (or a
// yardstick with the same signature), with the bench row's positions; Toledo and
// Magellan carry their state from one reply to the next, as their objects do.
void BM_Realista(benchmark::State& estado, TLerModelo ler, const TModeloBench* m) {
    const QByteArray resposta = m->realista;
    TEstadoModelo memoria;
    for (auto _ : estado)
        benchmark::DoNotOptimize(ler(resposta, m->posIni, m->posFim, '.', memoria));
    estado.SetItemsProcessed(estado.iterations());
}

void BM_Lixo(benchmark::State& estado, TLerModelo ler, const TModeloBench* m) {
    const std::vector<QByteArray>& lixo = Lixo();
    TEstadoModelo memoria;
    size_t i = 0;
    for (auto _ : estado)
        benchmark::DoNotOptimize(ler(lixo[i++ & 255], m->posIni, m->posFim, '.', memoria));
    estado.SetItemsProcessed(estado.iterations());
}

// How many garbage replies of the set read as a failure, -9 (reported once per model
// as a counter).
void BM_LixoQueFalha(benchmark::State& estado, TLerModelo ler, const TModeloBench* m) {
    TEstadoModelo memoria;
    for (auto _ : estado) {
        int falhas = 0;
        for (const QByteArray& r : Lixo())
            falhas += ler(r, m->posIni, m->posFim, '.', memoria).Falha != nullptr;
        estado.counters["falhas_de_256"] = falhas;
    }
}

// ---- Yardstick ---------------------------------------------------------------------
// What one would write for a single scale of one frame shape: no shared rules, no
// status letters, no other layouts; anything else fails.  Called as the rows are.

// Filizola: STX, whole grams, ETX.
VornTexto::TPeso FilizolaAMao(QByteArrayView r, int, int, char, TEstadoModelo&) {
    if (r.size() < 3 || r.size() > 12 || r.front() != VornControle::STX || r.back() != VornControle::ETX)
        return {0, "frame"};
    int gramas = 0;
    for (const char c : r.sliced(1, r.size() - 2)) {
        if (c < '0' || c > '9') return {0, "digit"};
        gramas = gramas * 10 + (c - '0');
    }
    return {gramas / 1000.0};
}

// Toledo layout A from the frame's STX at `q` (22 bytes to the CR): six digits from
// its third byte, and its ninth, whose bit 3 means two implied decimals.
VornTexto::TPeso QuadroToledoAAMao(const char* q) {
    int valor = 0;
    for (const char* c = q + 2; c < q + 8; ++c) {
        if (*c < '0' || *c > '9') return {0, "digit"};
        valor = valor * 10 + (*c - '0');
    }
    return {valor / ((q[8] & 0x08) ? 100.0 : 1000.0)};
}

// The frame as the whole reply.
VornTexto::TPeso ToledoAAMao(QByteArrayView r, int, int, char, TEstadoModelo&) {
    if (r.size() != 22 || r[0] != VornControle::STX || r[21] != VornControle::CR) return {0, "frame"};
    return QuadroToledoAAMao(r.data());
}

// The same frame found as the layout rule finds it, by the reply's last STX (a reply
// may begin with the tail of an earlier frame): what that search alone costs.
VornTexto::TPeso ToledoAAMaoPelaUltimaSTX(QByteArrayView r, int, int, char, TEstadoModelo&) {
    if (r.isEmpty()) return {0, "frame"};
    const char* q = static_cast<const char*>(memrchr(r.data(), VornControle::STX, size_t(r.size())));
    if (!q || r.data() + r.size() - q < 22 || q[21] != VornControle::CR) return {0, "frame"};
    return QuadroToledoAAMao(q);
}

const bool registrados = [] {
    for (const TModeloBench& m : Modelos()) {
        const std::string nome = NomeModelo(m.modelo).toStdString();
        const TLerModelo ler = FichaModelo(m.modelo).Ler;
        benchmark::RegisterBenchmark(("Interpretar/realista/" + nome).c_str(), BM_Realista, ler, &m);
        benchmark::RegisterBenchmark(("Interpretar/lixo/" + nome).c_str(), BM_Lixo, ler, &m);
        benchmark::RegisterBenchmark(("Interpretar/lixo_falhas/" + nome).c_str(), BM_LixoQueFalha, ler, &m)
            ->Iterations(1);
        const TLerModelo aMao = m.modelo == balFilizola ? FilizolaAMao
                                : m.modelo == balToledo ? ToledoAAMao
                                                        : nullptr;
        if (!aMao) continue;
        benchmark::RegisterBenchmark(("AMao/realista/" + nome).c_str(), BM_Realista, aMao, &m);
        benchmark::RegisterBenchmark(("AMao/lixo/" + nome).c_str(), BM_Lixo, aMao, &m);
        if (m.modelo == balToledo)
            benchmark::RegisterBenchmark(("AMaoUltimaSTX/realista/" + nome).c_str(), BM_Realista,
                                         ToledoAAMaoPelaUltimaSTX, &m);
    }
    return true;
}();

} // namespace
