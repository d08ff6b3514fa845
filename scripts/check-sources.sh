#!/usr/bin/env bash
# The build names its sources one by one; this finds a source file that no
# CMakeLists.txt names (it would silently go unbuilt, untested or uninstalled).
# Checked: every .cpp, and the headers of the installed library layers.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A listas
status=0
while IFS= read -r f; do
  dir=${f%/*}
  while [ ! -f "$dir/CMakeLists.txt" ]; do dir=${dir%/*}; done
  [ -n "${listas[$dir]+x}" ] || listas[$dir]=$(<"$dir/CMakeLists.txt")
  nome=${f#"$dir"/}
  nome=${nome%.cpp}
  if ! [[ "${listas[$dir]}" =~ (^|[^A-Za-z0-9_/])"$nome"([^A-Za-z0-9_]|$) ]]; then
    echo "check-sources: $f is not named in $dir/CMakeLists.txt" >&2
    status=1
  fi
done < <(find src tests bench fuzz -name '*.cpp' -not -path '*/corpus/*'
         find src/util src/device src/bal -name '*.h')
exit $status
