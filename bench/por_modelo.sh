#!/usr/bin/env bash
# Interpretation throughput per model, each model in a process of its own (the
# allocator state a long run leaves behind slows the allocation-heavy models), as
# the table of bench/README.md: millions of replies per second on one core, and the
# ratio to the 5 M/s target.  Build first: cmake --build --preset release --target vornbal_bench
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/bench/vornbal_bench
echo "| Model | real M/s | x target | garbage M/s | x target | garbage that raises (of 256) |"
echo "|---|---|---|---|---|---|"
for m in balNenhum balGenerica balToledo balToledo2090 balToledo2180 balFilizola balUrano balUranoPOP \
         balMagna balMagellan balLucasTec balLider balLibratek balSaturno balAFTS balDigitron balRinnert balMuller; do
  "$bin" --benchmark_filter="Interpretar/(realista|lixo|lixo_falhas)/$m(/iterations:1)?\$" --benchmark_min_time=0.3 \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -v m="$m" '
      function mps(t) { sub("items_per_second=", "", t); if (t ~ /k\/s$/) { sub("k/s", "", t); return t / 1000 }
                        sub("M/s", "", t); return t + 0 }
      /_median/ && /realista/ { r = mps($NF) }
      /_median/ && /lixo\// { l = mps($NF) }
      /lixo_falhas/ && /_median/ { f = $NF; sub("falhas_de_256=", "", f) }
      END { printf "| %s | %.1f | %.2f | %.2f | %.2f | %s |\n", m, r, r / 5, l, l / 5, f }'
done
