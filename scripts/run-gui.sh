#!/usr/bin/env bash
# Opens the test window with a simulated Toledo scale to read from: installs what is
# needed, builds, starts the simulator on a pseudo-terminal, and stops it when the
# window closes.  Without a desktop, serve the window over VNC:
#   QT_QPA_PLATFORM=vnc bash scripts/run-gui.sh      (then a VNC viewer on port 5900)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run-gui: no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window cannot open." >&2
  echo "run-gui: run it from a desktop session; on a machine without one, serve the window over VNC:" >&2
  echo "run-gui:   QT_QPA_PLATFORM=vnc bash scripts/run-gui.sh   and connect a VNC viewer to port 5900" >&2
  echo "run-gui: (no password: see the README), or take a picture with: bash scripts/screenshot-gui.sh" >&2
  exit 1
fi

bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target vornbal vornbal-gui

source scripts/simulador.sh
cat <<TEXTO
A simulated Toledo scale weighing 1.25 kg answers on $porta.
In the window: Balanca "balToledo", Porta Serial "$porta" (the last in the list),
then "Ativar" and "Ler Peso". The simulator stops when the window closes.
TEXTO
VORNBAL_EXTRA_PORTS="$porta=$descricao_simulador" build/dev/src/app/vornbal-gui
