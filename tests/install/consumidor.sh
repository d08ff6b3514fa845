#!/usr/bin/env bash
# A program outside the project, built against a staged installation of the library
# (the CMake package or pkg-config), reads a scale that `vornbal simulate` plays on a
# pseudo-terminal.
#   consumidor.sh cmake|pkg-config BUILD_DIR VORNBAL CXX CXXFLAGS LDFLAGS
set -euo pipefail
modo=$1 build=$2 vornbal=$3 cxx=$4 cxxflags=$5 ldflags=$6
aqui=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
sim=""
trap '[ -z "$sim" ] || kill "$sim" 2>/dev/null || true; wait; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefixo" --component development >/dev/null
case $modo in
  cmake)
    cmake -S "$aqui" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefixo" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
    cmake --build "$work/build" >/dev/null
    programa=$work/build/lerbalanca
    ;;
  pkg-config)
    pc=$(find "$work/prefixo" -name vornbal.pc)
    [ -n "$pc" ] || { echo "consumidor: no vornbal.pc in the staged install" >&2; exit 1; }
    export PKG_CONFIG_PATH=${pc%/*}
    # shellcheck disable=SC2046,SC2086
    "$cxx" -std=c++20 $cxxflags "$aqui/LerBalanca.cpp" -o "$work/lerbalanca" \
      $(pkg-config --cflags --libs vornbal) $ldflags
    programa=$work/lerbalanca
    ;;
  *)
    echo "consumidor: the mode is cmake or pkg-config, not '$modo'" >&2
    exit 2
    ;;
esac

# Nothing of the source tree may leak into what the consumer was built from.
if grep -rqs --include="*.cmake" --include="*.pc" "$(cd "$aqui/../.." && pwd)/src" "$work/prefixo"; then
  echo "consumidor: the staged install points into the source tree" >&2
  exit 1
fi

# The simulator's first line is the pseudo-terminal it answers on.
"$vornbal" simulate --model balToledo --weight 1.25 >"$work/sim.out" &
sim=$!
porta=""
for _ in $(seq 100); do
  read -r porta <"$work/sim.out" || true
  [ -n "$porta" ] && break
  sleep 0.1
done
[ -n "$porta" ] || { echo "consumidor: the simulator reported no port" >&2; exit 1; }

peso=$("$programa" "$porta")
[ "$peso" = "1.250" ] || { echo "consumidor: read '$peso', expected 1.250" >&2; exit 1; }
