#!/bin/bash
# The bash completion of the source tree as bash-completion loads it, with the built
# vornbal on PATH: what it offers for each word typed.
#   completa.sh SOURCE_DIR VORNBAL_EXE
set -euo pipefail
fonte=$1
vornbal=$2
[ -r /usr/share/bash-completion/bash_completion ] || { echo "bash-completion is missing; not run"; exit 77; }
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
mkdir "$pasta/bin"
ln -s "$vornbal" "$pasta/bin/vornbal"
touch "$pasta/ca.pem" "$pasta/senha"

completa() { # the words typed so far; prints what the completion offers, one a line
  PATH="$pasta/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _vornbal vornbal "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$fonte/packaging/vornbal.bash-completion" "$@" | sort
}

falhas=0
confere() { # what is expected (lines), then the words
  local esperado=$1 obtido
  shift
  obtido=$(cd "$pasta" && completa "$@")
  if [ "$obtido" != "$esperado" ]; then
    printf 'completing "%s": got\n%s\nexpected\n%s\n' "$*" "$obtido" "$esperado" >&2
    falhas=$((falhas + 1))
  fi
}
confere simulate vornbal sim
confere "$(printf 'balToledo\nbalToledo2090\nbalToledo2180')" vornbal read --model balto
confere "$(printf 'balToledo\nbalToledo2090\nbalToledo2180')" vornbal read --model BALTOLEDO
confere "$(printf 'demand\nmonitor\npoll')" vornbal serve --mode ""
confere "$(printf 'balFilizola,balToledo\nbalFilizola,balToledo2090\nbalFilizola,balToledo2180')" \
  vornbal detect --models balFilizola,balTol
confere "$(printf '9600 7E1\n9600 7O1\n9600 8N1')" vornbal detect --settings 96
confere "4800 8N1,1200 7E1" vornbal detect --settings "4800 8N1,12"
confere ca.pem vornbal serve --mqtt-ca c
confere senha vornbal serve --mqtt-password-file s
# Under /dev only the serial ports `vornbal ports` lists, each once.
esperado=$("$vornbal" ports | cut -f1 | grep '^/dev/tty' | sort)
confere "$esperado" vornbal read --port /dev/tty
[ $falhas -eq 0 ] || exit 1
echo "the completion offers what each word takes"
