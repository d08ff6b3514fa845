#!/usr/bin/env bash
# Saves a picture of the test window as drawn on a virtual X display, for review: the
# window reads a simulated Toledo scale first ("Ativar", then "Ler Peso"), so the
# picture shows a reading and the status line.
#   bash scripts/screenshot-gui.sh [file.png]      (default: build/gui-screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
arquivo=$(realpath -m "${1:-build/gui-screenshot.png}")
cmake --preset dev >/dev/null
cmake --build --preset dev --target vornbal vornbal-gui
source scripts/simulador.sh
rm -f "$arquivo"
VORNBAL_EXTRA_PORTS="$porta=$descricao_simulador" VORNBAL_SCREENSHOT="$arquivo" \
  VORNBAL_SCREENSHOT_MODEL=balToledo VORNBAL_SCREENSHOT_PORT="$porta" \
  xvfb-run -a -s "-screen 0 1024x768x24" build/dev/src/app/vornbal-gui
[ -s "$arquivo" ] || { echo "screenshot-gui: no picture was saved" >&2; exit 1; }
echo "$arquivo"
