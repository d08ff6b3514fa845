#!/usr/bin/env bash
# Builds the libFuzzer harnesses and runs each for a bounded time (default 10 s),
# JOBS at a time (default 2).  Seeds come from fuzz/corpus/<harness>/; what a run
# finds stays in a scratch copy.  Any crash, leak or sanitizer report fails the script.
#   bash scripts/fuzz.sh            # CI length
#   bash scripts/fuzz.sh 600        # ten minutes per harness, by hand
#   KEEP=dir bash scripts/fuzz.sh   # keep the grown corpora and logs in dir
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-10}"
JOBS="${JOBS:-2}"
harnesses=$(for f in fuzz/fuzz_*.cpp; do basename "$f" .cpp; done)
cmake --preset fuzz >/dev/null
# shellcheck disable=SC2086
cmake --build --preset fuzz --target $harnesses
work="${KEEP:-$(mktemp -d)}"
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1

run_one() {
  local name=$1 bin="build/fuzz/fuzz/$1"
  mkdir -p "$work/$name"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/$name/"
  if "$bin" -max_total_time="$SECONDS_EACH" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$work/$name-" "$work/$name" >"$work/$name.log" 2>&1; then
    echo ok >"$work/$name.status"
  else
    echo failed >"$work/$name.status"
  fi
}
export -f run_one
export work SECONDS_EACH
# shellcheck disable=SC2086
printf '%s\n' $harnesses | xargs -P "$JOBS" -I{} bash -c 'run_one "$1"' _ {}

status=0
for name in $harnesses; do
  log="$work/$name.log"
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n1 | awk '{print $2}')
  if [ "$(cat "$work/$name.status")" = ok ]; then
    printf '%-28s %10s runs  cov %5s  clean\n' "$name" "${runs:-?}" "${cov:-?}"
  else
    echo "$name: FAILED"
    tail -40 "$log"
    status=1
  fi
done
exit $status
