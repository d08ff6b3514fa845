#!/usr/bin/env bash
# The build names its sources one by one; this finds a source file that no
# CMakeLists.txt names (it would silently go unbuilt, untested or uninstalled).
# Checked: every .cpp, and the headers of the installed library layers.  A file is
# named by its path from the folder of the nearest CMakeLists.txt (fuzz harnesses
# by that path without ".cpp"; a name with ${VORNBAL_PLATAFORMA} or ${plataforma}
# names the file of each platform).
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A lido nomeado
status=0
while IFS= read -r f; do
  dir=${f%/*}
  while [ ! -f "$dir/CMakeLists.txt" ]; do dir=${dir%/*}; done
  if [ -z "${lido[$dir]+x}" ]; then
    lido[$dir]=1
    while IFS=$' \t()"' read -ra palavras; do
      for p in "${palavras[@]}"; do
        p=${p#'${CMAKE_CURRENT_SOURCE_DIR}/'}
        for plataforma in Linux Windows; do
          q=${p//'${VORNBAL_PLATAFORMA}'/$plataforma}
          nomeado["$dir/${q//'${plataforma}'/${plataforma,,}}"]=1
        done
      done
    done <"$dir/CMakeLists.txt"
  fi
  if [ -z "${nomeado[$f]+x}" ] && [ -z "${nomeado[${f%.cpp}]+x}" ]; then
    echo "check-sources: $f is not named in $dir/CMakeLists.txt" >&2
    status=1
  fi
done < <(find src tests bench fuzz -name '*.cpp' -not -path '*/corpus/*'
         find src/util src/device src/bal -name '*.h')
exit $status
