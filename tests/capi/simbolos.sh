#!/usr/bin/env bash
# The C interface cannot change by accident: the library exports exactly the
# functions of vornbalc.h, and the Windows DLL's list (vornbalc.def) names the same
# functions as the header.  On Linux each is at its version, as the package's symbols
# file lists them (dpkg-gensymbols compares the two and fails on any symbol added,
# lost or moved to another version); on Windows the names are plain (no stdcall @N
# on 32-bit) and the DLL loads no MinGW runtime DLL but 32-bit libgcc.
#   simbolos.sh LIBRARY SOURCE_DIR VERSION        the Linux shared object
#   simbolos.sh LIBRARY.dll SOURCE_DIR OBJDUMP    the Windows DLL, read by MinGW's objdump
set -euo pipefail
biblioteca=$1 fonte=$2
falhas=0

declaradas=$(grep -o 'VORNBAL_CALL \**VornBAL_[A-Za-z]*' "$fonte/src/capi/vornbalc.h" | sed 's/.* \**//' | sort)
listadas=$(grep -o '^    VornBAL_[A-Za-z]*$' "$fonte/src/capi/vornbalc.def" | sed 's/ //g' | sort)
[ -n "$declaradas" ] || { echo "simbolos: no function found in vornbalc.h" >&2; exit 1; }
if [ "$declaradas" != "$listadas" ]; then
  echo "simbolos: vornbalc.h and vornbalc.def differ:" >&2
  diff <(echo "$declaradas") <(echo "$listadas") >&2 || true
  falhas=1
fi

if [[ "$biblioteca" == *.dll ]]; then
  objdump=$3
  # The export directory's name table: "[   0] VornBAL_ArqLOG".
  exportadas=$("$objdump" -p "$biblioteca" |
    awk '/^\[Ordinal\/Name Pointer\] Table/ {t = 1; next} t && NF == 0 {t = 0} t {print $NF}' | sort)
  # The DLL holds libstdc++ and libwinpthread, and on 64-bit Windows libgcc too (on
  # 32-bit it shares Qt's libgcc_s_dw2-1.dll: see src/capi/CMakeLists.txt).
  runtime=$("$objdump" -p "$biblioteca" | awk '/DLL Name:/ {print $3}' | grep -Ei '^lib(gcc|stdc|winpthread)' |
    grep -vx 'libgcc_s_dw2-1.dll' || true)
  [ -z "$runtime" ] || { echo "simbolos: the DLL loads the MinGW runtime:" $runtime >&2; falhas=1; }
else
  versao=$3
  trabalho=$(mktemp -d)
  trap 'rm -rf "$trabalho"' EXIT
  (cd "$trabalho" && dpkg-gensymbols -plibvornbal1 -v"$versao" -e"$biblioteca" \
    -I"$fonte/packaging/debian/libvornbal1.symbols" -O"$trabalho/symbols" -c4) || falhas=1
  exportadas=$(nm -D --defined-only "$biblioteca" | awk '$2 == "T" {sub(/@.*/, "", $3); print $3}' | sort)
  # Nothing else leaves the library: no data, no C++ symbol of the component or of Qt.
  outros=$(nm -D --defined-only "$biblioteca" | awk '$2 != "T" && $3 != "VORNBALC_1" {print $3}')
  [ -z "$outros" ] || { echo "simbolos: the library also exports: $outros" >&2; falhas=1; }
  [ "$(objdump -p "$biblioteca" | awk '$1 == "SONAME" {print $2}')" = libvornbalc.so.1 ] ||
    { echo "simbolos: the SONAME is not libvornbalc.so.1" >&2; falhas=1; }
fi
if [ "$declaradas" != "$exportadas" ]; then
  echo "simbolos: the library exports other functions than vornbalc.h declares:" >&2
  diff <(echo "$declaradas") <(echo "$exportadas") >&2 || true
  falhas=1
fi
exit $falhas
