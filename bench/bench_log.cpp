// The communication log: one line costs an open, a lock, a write and a close.
#include "VornUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_EscreverLogLinha(benchmark::State& estado) {
    // Created before the loop, so its cost stays out of the timing and each iteration logs to the
    // same path; the destructor deletes it with the log.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("bench.log"));
    const QByteArray linha = " - 12:00:00:000 RX <- " + QByteArray::fromHex("02303031323530030d");
    for (auto _ : estado) EscreverLog(arquivo, linha, true);
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_EscreverLogLinha);

static void BM_TraduzirNaoImprimiveis(benchmark::State& estado) {
    // Only STX, CR and LF are non-printing here; the digits and spaces are plain text.
    const QByteArray resposta = QByteArray::fromHex("0230303132353020202020202020202020200d0a");
    for (auto _ : estado) benchmark::DoNotOptimize(TraduzirNaoImprimiveis(resposta));
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_TraduzirNaoImprimiveis);
