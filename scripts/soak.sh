#!/usr/bin/env bash
# Soak: `vornbal monitor` against `vornbal simulate --stream` on a pseudo-terminal for
# N minutes, sampling the monitor's resident memory and CPU time.  Not part of CI.
#   bash scripts/soak.sh          # 2 minutes
#   bash scripts/soak.sh 10       # 10 minutes
# MODEL (balToledo), WEIGHT (1.25), STREAM_MS (1: a 21-byte Toledo frame about every
# millisecond, some 18 kB/s, more than a 115200 baud line carries), INTERVAL_MS (50)
# and SAMPLE_S (5) adjust it.
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-2}"
MODEL="${MODEL:-balToledo}"
WEIGHT="${WEIGHT:-1.25}"
STREAM_MS="${STREAM_MS:-1}"
INTERVAL_MS="${INTERVAL_MS:-50}"
SAMPLE_S="${SAMPLE_S:-5}"

cmake --preset release >/dev/null
cmake --build --preset release --target vornbal >/dev/null
bin=build/release/vornbal
work=$(mktemp -d)
sim=""
mon=""
cleanup() {
  [ -n "$mon" ] && kill "$mon" 2>/dev/null || true
  [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$bin" simulate --model "$MODEL" --weight "$WEIGHT" --stream "$STREAM_MS" >"$work/sim.out" 2>"$work/sim.err" &
sim=$!
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
port=$(head -n1 "$work/sim.out")
[ -n "$port" ] || { echo "simulator gave no port"; cat "$work/sim.err"; exit 1; }

duration=$((MINUTES * 60))
"$bin" monitor --model "$MODEL" --port "$port" --params "BAUD=115200" --interval "$INTERVAL_MS" \
  --duration "$duration" >"$work/mon.out" 2>"$work/mon.err" &
mon=$!

ticks=$(getconf CLK_TCK)
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

sleep 1
start_rss=$(rss_kb "$mon")
max_rss=$start_rss
end_rss=$start_rss
cpu_end=0
t0=$(date +%s.%N)
t_end=$t0
echo "monitor pid $mon on $port for ${MINUTES} min (model $MODEL, stream ${STREAM_MS} ms, interval ${INTERVAL_MS} ms)"
while kill -0 "$mon" 2>/dev/null; do
  r=$(rss_kb "$mon")
  c=$(cpu_ticks "$mon")
  if [ "${r:-0}" -gt 0 ]; then
    end_rss=$r
    cpu_end=$c
    t_end=$(date +%s.%N)
    [ "$r" -gt "$max_rss" ] && max_rss=$r
  fi
  sleep "$SAMPLE_S"
done
status=0
wait "$mon" || status=$?
mon=""

readings=$(wc -l <"$work/mon.out")
shown=$(LC_NUMERIC=C printf '%.3f' "$WEIGHT")
bad=$(grep -vc -- "^$shown" "$work/mon.out" || true)
awk -v s="$start_rss" -v e="$end_rss" -v m="$max_rss" -v c="$cpu_end" -v hz="$ticks" \
  -v t0="$t0" -v t1="$t_end" -v n="$readings" -v b="$bad" -v st="$status" -v w="$shown" 'BEGIN {
  el = t1 - t0 + 1
  printf "RSS start %d KiB, end %d KiB, max %d KiB (growth %+d KiB)\n", s, e, m, e - s
  printf "CPU %.2f %% of one core (%.2f s over %.0f s)\n", 100 * c / hz / el, c / hz, el
  printf "readings %d (%d not %s), monitor exit %d\n", n, b, w, st
}'
[ "$status" -eq 0 ]
