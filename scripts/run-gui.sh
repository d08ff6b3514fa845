#!/usr/bin/env bash
# Opens the test window with a simulated Toledo scale to read from: installs what is
# needed, builds, starts the simulator on a pseudo-terminal, and stops it when the
# window closes.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-gui: no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window cannot open." >&2
  echo "run-gui: run it from a desktop session, or on a virtual display: xvfb-run -a bash scripts/run-gui.sh" >&2
  exit 1
fi

bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target vornbal vornbal-gui

# The simulator's first line on stdout is the pseudo-terminal it answers on.
saida=$(mktemp)
build/dev/vornbal simulate --model balToledo --weight 1.25 >"$saida" &
simulador=$!
trap 'kill "$simulador" 2>/dev/null || true; wait "$simulador" 2>/dev/null || true; rm -f "$saida"' EXIT
porta=""
for _ in $(seq 50); do
  porta=$(head -n 1 "$saida")
  [ -n "$porta" ] && break
  kill -0 "$simulador" 2>/dev/null || { echo "run-gui: the scale simulator did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$porta" ] || { echo "run-gui: the scale simulator did not report its port" >&2; exit 1; }

cat <<TEXTO
A simulated Toledo scale weighing 1.25 kg answers on $porta.
In the window: Balanca "balToledo", Porta Serial "$porta" (the last in the list),
then "Ativar" and "Ler Peso". The simulator stops when the window closes.
TEXTO
VORNBAL_EXTRA_PORTS="$porta" build/dev/src/app/vornbal-gui
