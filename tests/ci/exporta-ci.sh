#!/usr/bin/env bash
# .ci/run sets CI itself unless its caller did, so every test it starts fails where a
# real part is missing instead of skipping, wherever CI's script runs.  The script runs
# here in a copy of the tree whose first step only writes down the CI it was given.
# Usage: exporta-ci.sh SOURCE_DIR
set -euo pipefail
raiz=$1
copia=$(mktemp -d)
trap 'rm -rf "$copia"' EXIT
mkdir -p "$copia/.ci" "$copia/scripts"
cp "$raiz/.ci/run" "$copia/.ci/run"
# shellcheck disable=SC2016 # expanded by the copy's script, not here
printf 'printf "%%s" "${CI-unset}" >"%s/visto"\nexit 3\n' "$copia" >"$copia/scripts/test.sh"

falhou=0
confere() { # expected CI, then the environment to run .ci/run under
  local esperado=$1 saida=0
  shift
  rm -f "$copia/visto"
  env "$@" bash "$copia/.ci/run" >/dev/null 2>&1 || saida=$?
  local visto
  visto=$(cat "$copia/visto" 2>/dev/null || echo "nothing")
  if [ "$saida" != 3 ] || [ "$visto" != "$esperado" ]; then
    echo "exporta-ci: with '$*' the first step saw CI='$visto' (exit $saida), expected '$esperado'" >&2
    falhou=1
  fi
}
confere 1 -u CI
confere yes CI=yes
exit $falhou
