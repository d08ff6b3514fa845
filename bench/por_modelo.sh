#!/usr/bin/env bash
# Interpretation throughput per model, as the table of bench/README.md: millions of
# replies per second on one core for a realistic reply and for garbage, the ratio to
# the 10 M/s target, how many of the 256 garbage replies fail, and for Filizola and
# Toledo the ratio to the hand-written yardstick parser on the same reply.  Each
# model runs in a process of its own, REPS times, and the whole round is run ROUNDS
# times, so that each model is sampled at moments minutes apart: a shared machine
# slows down for minutes at a time, and the best run (the least disturbed) is kept.
# Build first: cmake --build --preset release --target vornbal_bench (BIN=... runs another build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/release/bench/vornbal_bench} # another build to compare with
reps=${REPS:-5}
rounds=${ROUNDS:-3}
modelos="balNenhum balGenerica balToledo balToledo2090 balToledo2180 balFilizola balUrano balUranoPOP
         balMagna balMagellan balLucasTec balLider balLibratek balSaturno balAFTS balDigitron balRinnert balMuller"
saida=$(mktemp -d)
trap 'rm -rf "$saida"' EXIT
for r in $(seq "$rounds"); do
  for m in $modelos; do
    "$bin" --benchmark_filter="(Interpretar|AMao)/(realista|lixo|lixo_falhas)/$m(/iterations:1)?\$" \
      --benchmark_min_time=0.2 --benchmark_repetitions="$reps" --benchmark_format=json \
      >"$saida/$m.$r.json" 2>/dev/null
  done
done
echo "| Model | real M/s | x target | garbage M/s | x target | garbage that fails (of 256) | real, x hand-written |"
echo "|---|---|---|---|---|---|---|"
for m in $modelos; do
  python3 -c '
import glob, json, sys
pasta, m = sys.argv[1], sys.argv[2]
best, falhas = {}, "-"
for arquivo in sorted(glob.glob("%s/%s.*.json" % (pasta, m))):
    for b in json.load(open(arquivo))["benchmarks"]:
        if b.get("run_type") != "iteration": continue
        nome = b["run_name"]
        if "lixo_falhas" in nome:
            falhas = int(b["falhas_de_256"]); continue
        best[nome] = max(best.get(nome, 0), b["items_per_second"] / 1e6)
r, l = best["Interpretar/realista/" + m], best["Interpretar/lixo/" + m]
mao = best.get("AMao/realista/" + m)
extra = "%.2f (%.1f vs %.1f)" % (r / mao, r, mao) if mao else "-"
print("| %s | %.1f | %.2f | %.1f | %.2f | %s | %s |" % (m, r, r / 10, l, l / 10, falhas, extra))
' "$saida" "$m"
done
