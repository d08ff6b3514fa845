#!/usr/bin/env bash
# One binding of the C library, as installed (a staged installation of the packages'
# library and development parts), runs its program against two simulated Toledo
# scales: one answering requests with 1.25 kg, one sending 2.5 kg by itself.  The
# program's output is the same in every language.
#   ligacao.sh python|pascal|csharp|java BUILD_DIR VORNBAL
# A language whose tools are missing skips (77), and fails under CI.
set -euo pipefail
lingua=$1 build=$2 vornbal=$3
aqui=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
sims=()
trap 'for s in "${sims[@]}"; do kill "$s" 2>/dev/null || true; done; wait; rm -rf "$work"' EXIT

exigir() { # the commands (or files) a language needs
  for parte in "$@"; do
    command -v "$parte" >/dev/null 2>&1 || [ -e "$parte" ] && continue
    echo "ligacao: $parte is missing for $lingua" >&2
    [ -n "${CI:-}" ] && exit 1
    exit 77
  done
}
case $lingua in
  python) exigir /usr/bin/python3 ;;
  pascal) exigir fpc ;;
  csharp) exigir mcs mono ;;
  java) exigir javac java /usr/share/java/jna.jar ;;
  *)
    echo "ligacao: no binding for '$lingua'" >&2
    exit 2
    ;;
esac

prefixo=$work/prefixo
for componente in library development; do
  cmake --install "$build" --prefix "$prefixo" --component "$componente" >/dev/null
done
biblioteca=$(find "$prefixo" -name libvornbalc.so.1)
[ -n "$biblioteca" ] || { echo "ligacao: no libvornbalc.so.1 in the staged install" >&2; exit 1; }
export LD_LIBRARY_PATH=${biblioteca%/*}

simular() { # the variable to set to the simulator's port, then its arguments
  local saida=$work/sim${#sims[@]}.out lida="" nome=$1
  shift
  "$vornbal" simulate --model balToledo "$@" >"$saida" &
  sims+=($!)
  for _ in $(seq 100); do
    read -r lida <"$saida" || true
    [ -n "$lida" ] && break
    sleep 0.1
  done
  [ -n "$lida" ] || { echo "ligacao: the simulator reported no port" >&2; exit 1; }
  printf -v "$nome" %s "$lida"
}
simular porta --weight 1.25
simular continua --weight 2.5 --stream 100

case $lingua in
  python)
    saida=$(PYTHONPATH=$(dirname "$(find "$prefixo" -name vornbal.py)") \
      /usr/bin/python3 "$aqui/LerBalanca.py" "$porta" "$continua")
    ;;
  pascal)
    fpc -v0 -Fu"$prefixo/share/vornbal/pascal" -Fl"$LD_LIBRARY_PATH" -FE"$work" -FU"$work" \
      "$aqui/LerBalanca.pas" >"$work/fpc.log" || { cat "$work/fpc.log" >&2; exit 1; }
    saida=$("$work/LerBalanca" "$porta" "$continua")
    ;;
  csharp)
    mcs -nologo -out:"$work/LerBalanca.exe" "$prefixo/share/vornbal/csharp/VornBAL.cs" "$aqui/LerBalanca.cs"
    saida=$(mono "$work/LerBalanca.exe" "$porta" "$continua")
    ;;
  java)
    classes=$prefixo/share/java/vornbal.jar:/usr/share/java/jna.jar
    javac -d "$work" -cp "$classes" "$aqui/LerBalanca.java"
    saida=$(java -cp "$work:$classes" LerBalanca "$porta" "$continua")
    ;;
esac

esperada="1.250
0 1.250 kg 22
monitor 2.500 2.500 0
error -2 unknown model 'Toledo' (did you mean balToledo?)"
if [ "$saida" != "$esperada" ]; then
  echo "ligacao: $lingua printed:" >&2
  echo "$saida" >&2
  echo "instead of:" >&2
  echo "$esperada" >&2
  exit 1
fi
