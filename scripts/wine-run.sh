#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: the emulator CMake and CTest start
# every test program with (test discovery at build time included).
#   wine-run.sh --prefix PREFIX [--dll FOLDER]... -- PROGRAM [ARGUMENT]...
# The prefix is the build's own, and Wine is kept away from the user's folders (no
# menu entries or MIME types written into ~/.local/share).  Before the first program
# the prefix gets a server of its own and is booted, each with its outputs sent to a
# file: Wine's first program starts the system services, which keep the outputs they
# inherit (a pipe read to its end, as CTest reads a test's, would then wait for them),
# and the server may write its whole object table to its standard error.
set -euo pipefail
prefixo=""
pastas=()
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefixo="$(realpath -m "$2")"; shift 2 ;;
    --dll) pastas+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "wine-run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$prefixo" ] && [ $# -gt 0 ] || { echo "usage: wine-run.sh --prefix PREFIX [--dll FOLDER]... -- PROGRAM [ARG]..." >&2; exit 2; }

export WINEPREFIX="$prefixo"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEDEBUG="${WINEDEBUG:--all}"
mkdir -p "$WINEPREFIX"
(
  flock 9
  # The server stays up a while after its last program, so that the next test finds
  # the prefix booted; `wineserver -p` fails when one is already running.  Neither
  # the server nor the services keep the lock's descriptor.
  if wineserver -p120 9>&- 2>>"$WINEPREFIX.wineserver.log"; then
    /usr/lib/wine/wine64 wineboot 9>&- </dev/null >>"$WINEPREFIX.wineboot.log" 2>&1
  fi
) 9>"$WINEPREFIX.lock"
# The program's DLL folders only for the program: booting a prefix with them on the
# path (32-bit MinGW folders among them) fails to set up its 32-bit side.
caminho=""
for p in "${pastas[@]}"; do caminho+="${caminho:+;}Z:${p//\//\\}"; done
export WINEPATH="$caminho${WINEPATH:+;$WINEPATH}"
# The program's standard error is a file of its own, followed onto the real one until
# the program ends.  The first program that needs a desktop starts Wine's desktop
# process, which takes that program's standard error with it and keeps it until the
# desktop closes, after the last program that used it: CTest, reading a test's output
# to its end, then counted a test that had ended as running, up to its time-out while
# other programs kept the desktop.
erro="$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")"
exec 3>"$erro"
tail -c +1 -s 0.1 -f --pid=$$ <"$erro" >&2 3>&- &
rm -f "$erro"
exec /usr/lib/wine/wine64 "$@" 2>&3 3>&-
