# Sourced by the window's scripts: starts a simulated Toledo scale (1.25 kg) on a
# pseudo-terminal, sets `porta` to the port it answers on, and stops it when the
# calling script exits.  Expects the tool built at $VORNBAL (build/dev/vornbal).
saida_simulador=$(mktemp)
"${VORNBAL:-build/dev/vornbal}" simulate --model balToledo --weight 1.25 >"$saida_simulador" &
simulador=$!
trap 'kill "$simulador" 2>/dev/null || true; wait "$simulador" 2>/dev/null || true; rm -f "$saida_simulador"' EXIT
# The simulator's first line on stdout is the pseudo-terminal it answers on.
porta=""
for _ in $(seq 50); do
  porta=$(head -n 1 "$saida_simulador")
  [ -n "$porta" ] && break
  kill -0 "$simulador" 2>/dev/null || { echo "the scale simulator did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$porta" ] || { echo "the scale simulator did not report its port" >&2; exit 1; }
# How the window's port list describes it (no commas: the list's names are comma separated).
descricao_simulador="Toledo simulada"
