#!/usr/bin/env bash
# Builds the libFuzzer harnesses and runs each for a bounded time (default 10 s).
# Seeds come from fuzz/corpus/<harness>/; what a run finds stays in a scratch copy.
# Any crash, leak or sanitizer report fails the script.
#   bash scripts/fuzz.sh            # CI length
#   bash scripts/fuzz.sh 600        # ten minutes per harness, by hand
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-10}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] && [ -f "$bin" ] || continue
  name=$(basename "$bin")
  mkdir -p "$work/$name"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/$name/"
  if "$bin" -max_total_time="$SECONDS_EACH" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$work/" "$work/$name" >"$work/$name.log" 2>&1; then
    echo "$name: $(grep -E 'stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}') runs, clean"
  else
    echo "$name: FAILED"; tail -40 "$work/$name.log"; status=1
  fi
done
exit $status
