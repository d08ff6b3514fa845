#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix of its own, checked from the
# installed files alone (no Qt or MinGW folder on the DLL path):
#   - a silent install (/S) puts the programs and everything arquivos.txt lists (the C
#     library's folder sdk among them) in Program Files\VornBAL, the example
#     configuration in ProgramData\VornBAL, the Start-menu entry, and registers the
#     service "vornbal" to start by hand, not started;
#   - the installed window starts and reads a simulated Toledo on COM5 (under Xvfb:
#     the picture is saved, and kept at SCREENSHOT when given);
#   - the installed vornbal.exe reads the same scale;
#   - the C library's 64- and 32-bit DLLs each load from their own installed folder
#     alone, under a C host built against the installed header and import library for
#     that word size, read the same scale, and the host, which ends with its handles
#     open, ends at once;
#   - the installed service, started by Wine's service manager, answers
#     /v1/scales/scale1/weight over HTTP, its live WebSocket and its page in a headless
#     chromium to Linux clients on loopback, and stops when the manager tells it to;
#   - the uninstaller leaves no file of the prefix's C: drive and no registry key behind.
# The scale is the Linux build's simulator (`vornbal simulate --link PREFIX/dosdevices/com5`),
# replying with a Toledo frame written from the model's rules: STX " 12.500" ETX.
#   tests/install/windows.sh SETUP.EXE LINUX_VORNBAL [SCREENSHOT.png]
set -euo pipefail
setup=$(realpath "$1")
vornbal_linux=$(realpath "$2")
foto=${3:+$(realpath -m "$3")}
aqui=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEDEBUG=-all
unset WINEPATH DISPLAY
W=/usr/lib/wine/wine64
simulador=""
limpar() {
  if [ -n "$simulador" ]; then kill "$simulador" 2>/dev/null; wait "$simulador" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap limpar EXIT
falha() {
  echo "windows installer: $*" >&2
  exit 1
}
# Every Wine program here runs with its outputs in files and no input: the system
# services the first one starts keep what they inherit.
wine() { "$W" "$@" </dev/null 2>>"$tmp/wine.err"; }
# The prefix's server ends a few seconds after its last program: everything started
# has then finished and the registry is on disk.
esperar_wine() { wineserver -w; }

mkdir -p "$WINEPREFIX"
wineserver -p3 2>>"$tmp/server.log"
wine wineboot -i >>"$tmp/boot.log"
esperar_wine
# The temporary folders aside: NSIS runs its uninstaller from a copy there, which
# Windows removes at the next restart.
listar() { (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -print | sort); }
listar >"$tmp/antes.txt"

# ---- Install -------------------------------------------------------------------------
wine "$setup" /S >"$tmp/setup.log" || falha "the silent install failed: $(cat "$tmp/setup.log")"
esperar_wine
pf="$WINEPREFIX/drive_c/Program Files/VornBAL"
dados="$WINEPREFIX/drive_c/ProgramData/VornBAL"
for f in vornbal.exe vornbal-serve.exe vornbal-gui.exe uninstall.exe qt.conf vornbal.conf \
         $(sed -n 's/^\([^#[:space:]][^[:space:]]*\).*/\1/p' "$aqui/../../packaging/windows/arquivos.txt"); do
  [ -f "$pf/$f" ] || falha "$f is not installed"
done
[ -f "$dados/vornbal.conf" ] || falha "no example configuration in ProgramData\\VornBAL"
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VornBAL/VornBAL.lnk" ] ||
  falha "no Start-menu entry"
servico=$(sed -n '/^\[System\\\\CurrentControlSet\\\\Services\\\\vornbal\]/,/^$/p' "$WINEPREFIX/system.reg")
grep -qF '"ImagePath"="\"C:\\Program Files\\VornBAL\\vornbal-serve.exe\" serve --config \"C:\\ProgramData\\VornBAL\\vornbal.conf\""' \
  <<<"$servico" || falha "the service is not registered as expected: $servico"
grep -qx '"Start"=dword:00000003' <<<"$servico" || falha "the service does not start by hand: $servico"
wine sc query vornbal >"$tmp/query.txt" || falha "sc query: $(cat "$tmp/query.txt")"
grep -q 'STATE *: 1 *STOPPED' "$tmp/query.txt" || falha "the service is not stopped after install: $(cat "$tmp/query.txt")"
[ ! -e "$dados/vornbal-serve.log" ] || falha "the service ran at install: $(cat "$dados/vornbal-serve.log")"

# ---- The scale on COM5 ----------------------------------------------------------------
"$vornbal_linux" simulate --model balToledo --reply-hex 022031322e35303003 \
  --link "$WINEPREFIX/dosdevices/com5" >"$tmp/sim.txt" 2>&1 &
simulador=$!
for _ in $(seq 50); do [ -L "$WINEPREFIX/dosdevices/com5" ] && break; sleep 0.1; done
[ -L "$WINEPREFIX/dosdevices/com5" ] || falha "the simulator did not link COM5: $(cat "$tmp/sim.txt")"

# ---- Each installed program starts from its folder --------------------------------------
cd "$tmp"
wine "C:\\Program Files\\VornBAL\\vornbal.exe" read --model balToledo --port COM5 >"$tmp/read.txt" ||
  falha "vornbal.exe read failed: $(cat "$tmp/read.txt" "$tmp/wine.err")"
leitura=$(tr -d '\r' <"$tmp/read.txt" | cut -f1,2)
[ "$leitura" = $'12.500\tLeitura OK !' ] || falha "vornbal.exe read printed: $(cat "$tmp/read.txt")"
# The C library from its installed folders, 64- and 32-bit: a C host built against the
# installed header and import library, with the DLL's folder as its only DLL folder
# (nothing beside the host), reads the scale and ends with its handles still open,
# which it does at once and with its own exit code.
for pasta in x64 x86; do
  case $pasta in x64) cc=x86_64-w64-mingw32-gcc ;; x86) cc=i686-w64-mingw32-gcc ;; esac
  $cc -std=c99 -O2 -I"$pf/sdk/include" -o "$tmp/host-$pasta.exe" "$aqui/../capi/SaiComHandleAberto.c" \
    "$pf/sdk/lib/$pasta/libvornbalc.dll.a"
  fim=0
  WINEPATH="C:\\Program Files\\VornBAL\\sdk\\bin\\$pasta" timeout 60 "$W" "$tmp/host-$pasta.exe" COM5 \
    </dev/null >"$tmp/host-$pasta.txt" 2>>"$tmp/wine.err" || fim=$?
  [ "$fim" != 124 ] || falha "the $pasta C host, ending with its handles open, did not end within 60 s"
  [ "$fim" = 0 ] || falha "the $pasta C host on sdk\\bin\\$pasta ended with $fim: $(cat "$tmp/host-$pasta.txt" "$tmp/wine.err")"
  [ "$(tr -d '\r' <"$tmp/host-$pasta.txt")" = 12.500 ] || falha "the $pasta C host read: $(cat "$tmp/host-$pasta.txt")"
done
wine "C:\\Program Files\\VornBAL\\vornbal-serve.exe" serve --help >"$tmp/serve-help.txt" ||
  falha "vornbal-serve.exe does not start: $(cat "$tmp/wine.err")"
grep -q -- '--config' "$tmp/serve-help.txt" || falha "vornbal-serve.exe --help: $(cat "$tmp/serve-help.txt")"
# The window on Qt's windows platform, on a virtual display: it picks the model and
# COM5, activates, reads, saves its picture and closes.  Its server starts afresh
# under that display: a desktop made by the programs before, with none, would keep
# the window from ever ending.
esperar_wine
VORNBAL_SCREENSHOT='C:\vornbal-gui.png' VORNBAL_SCREENSHOT_MODEL=balToledo VORNBAL_SCREENSHOT_PORT=COM5 \
  timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$W" "C:\\Program Files\\VornBAL\\vornbal-gui.exe" \
  </dev/null >"$tmp/gui.txt" 2>&1 || falha "the window did not run to its end: $(cat "$tmp/gui.txt")"
[ -s "$WINEPREFIX/drive_c/vornbal-gui.png" ] || falha "the window saved no picture: $(cat "$tmp/gui.txt")"
if [ -n "$foto" ]; then cp "$WINEPREFIX/drive_c/vornbal-gui.png" "$foto"; fi
rm -f "$WINEPREFIX/drive_c/vornbal-gui.png"
esperar_wine

# ---- The service under the service manager -------------------------------------------
# Wine ends the services with the prefix's server, which ends a few seconds after its
# last program: here the server stays until the service has been stopped.
wineserver -p 2>>"$tmp/server.log"
printf '[scale1]\r\nmodel = balToledo\r\nport = COM5\r\n' >"$dados/vornbal.conf"
# A port of the test's own: the service is registered again with the installed
# command line and --listen added (Wine's sc has no "config").
porta=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
linha=$(sed -n 's/^"ImagePath"="\(.*\)"$/\1/p' <<<"$servico" | sed 's/\\\\/\\/g; s/\\"/"/g')
wine sc delete vornbal >>"$tmp/sc.log"
wine sc create vornbal binPath= "$linha --listen 127.0.0.1:$porta" start= demand >>"$tmp/sc.log" ||
  falha "sc create: $(cat "$tmp/sc.log")"
wine sc start vornbal >>"$tmp/sc.log" || falha "sc start: $(cat "$tmp/sc.log")"
peso=""
for _ in $(seq 100); do
  peso=$(curl -sf -m 5 "http://127.0.0.1:$porta/v1/scales/scale1/weight" || true)
  [ -n "$peso" ] && break
  sleep 0.2
done
python3 - "$peso" <<'PY' || falha "the service's weight: $peso; its log: $(cat "$dados/vornbal-serve.log" 2>&1)"
import json, sys
r = json.loads(sys.argv[1])
assert (r["scale"], r["status"], r["weight"], r["unit"]) == ("scale1", "stable", 12.5, "kg"), r
assert r["reply_hex"] == "022031322e35303003", r
PY
ws=$(python3 "$aqui/websocket.py" 127.0.0.1 "$porta" /v1/scales/scale1/live) || falha "WebSocket: $ws"
python3 - "$ws" <<'PY' || falha "the live WebSocket's first message: $ws"
import json, sys
m = json.loads(sys.argv[1])
assert (m["type"], m["scale"], m["state"]) == ("state", "scale1", "online"), m
PY
# Without a browser the page is skipped (77), except under CI, where that fails.
pagina=0
/usr/bin/python3 "$aqui/pagina_windows.py" "http://127.0.0.1:$porta/" "12.500 kg" || pagina=$?
case $pagina in
  0) ;;
  77) echo "windows installer: no headless browser here: the service's page was not tried" >&2 ;;
  *) falha "the service's page in the browser" ;;
esac
wine sc stop vornbal >>"$tmp/sc.log" || falha "sc stop: $(cat "$tmp/sc.log")"
for _ in $(seq 100); do
  curl -s -m 1 "http://127.0.0.1:$porta/v1/health" >/dev/null || break
  sleep 0.1
done
curl -s -m 1 "http://127.0.0.1:$porta/v1/health" >/dev/null && falha "the service still answers after sc stop"
grep -qF "serving 1 scale on http://127.0.0.1:$porta/" "$dados/vornbal-serve.log" ||
  falha "the service's log: $(cat "$dados/vornbal-serve.log")"
# Stopped as asked (the service reported it, code 0), not ended from outside.
for _ in $(seq 50); do
  wine sc query vornbal >"$tmp/query.txt" || true
  grep -q 'STATE *: 1 *STOPPED' "$tmp/query.txt" && break
  sleep 0.2
done
grep -q 'STATE *: 1 *STOPPED' "$tmp/query.txt" && grep -q 'WIN32_EXIT_CODE *: 0 ' "$tmp/query.txt" ||
  falha "the service did not stop cleanly: $(cat "$tmp/query.txt")"
wineserver -k
esperar_wine

# ---- Uninstall ------------------------------------------------------------------------
kill "$simulador"
wait "$simulador" 2>/dev/null || true
simulador=""
wine "C:\\Program Files\\VornBAL\\uninstall.exe" /S >"$tmp/uninstall.log" || falha "the uninstaller failed"
esperar_wine
listar >"$tmp/depois.txt"
restos=$(comm -13 "$tmp/antes.txt" "$tmp/depois.txt")
[ -z "$restos" ] || falha "the uninstaller left: $restos"
grep -qiE '^\[(System\\\\CurrentControlSet\\\\Services\\\\vornbal|Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\VornBAL)\]' \
  "$WINEPREFIX/system.reg" && falha "the uninstaller left registry keys"
echo "windows installer: installed, read on COM5 (window, tool, service, C library 64- and 32-bit), stopped and uninstalled"
