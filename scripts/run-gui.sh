#!/usr/bin/env bash
# Opens the test window with a simulated Toledo scale to read from: installs what the
# window needs (no test tools), builds (reusing build/dev when there is one), starts the simulator on a pseudo-terminal, and stops it when the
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

bash scripts/install-deps.sh window
# A development build already there is reused as it stands (ninja rebuilds only what
# changed); otherwise a build of the tool and the window alone, without the tests.
if [ -f build/dev/build.ninja ]; then
  pasta=build/dev
else
  pasta=build/gui
  [ -f $pasta/build.ninja ] ||
    cmake -S . -B $pasta -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORNBAL_BUILD_TESTS=OFF >/dev/null
fi
cmake --build $pasta --target vornbal vornbal-gui
export VORNBAL=$pasta/vornbal

source scripts/simulador.sh
cat <<TEXTO
A simulated Toledo scale weighing 1.25 kg answers on $porta.
In the window: Balanca "balToledo", Porta Serial "$porta" (the last in the list),
then "Ativar" and "Ler Peso". The communication log goes to build/BalLog.txt.
The simulator stops when the window closes.
TEXTO
# The window writes its log in the current folder: keep it out of the sources.
cd build
VORNBAL_EXTRA_PORTS="$porta=$descricao_simulador" "../$pasta/src/app/vornbal-gui"
