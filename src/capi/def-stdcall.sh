#!/usr/bin/env bash
# 32-bit Windows: the .def and import library of vornbalc.dll, whose stdcall functions
# are exported by their plain names (VornBAL_Criar) while callers compiled against
# vornbalc.h look for them decorated (_VornBAL_Criar@0).  The .def written lists each
# function of vornbalc.def with its argument size as the compiled objects have it
# (VornBAL_Criar@0), the form from which MSVC's `lib /def:vornbalc.def /machine:x86`
# and `dlltool --kill-at` make an import library of decorated names importing the plain
# ones; the linker's own import library would name them undecorated.
#   def-stdcall.sh NM DLLTOOL SOURCE.def OUT.def IMPORT.dll.a OBJECT...
set -euo pipefail
nm=$1 dlltool=$2 fonte=$3 saida=$4 importacao=$5
shift 5
decoradas=$("$nm" --defined-only "$@" | awk '$2 == "T" && $3 ~ /^_VornBAL_[A-Za-z]+@[0-9]+$/ {print substr($3, 2)}')
{
  echo "LIBRARY vornbalc.dll"
  echo "EXPORTS"
  for nome in $(grep -o '^    VornBAL_[A-Za-z]*$' "$fonte"); do
    decorada=$(grep -x "$nome@[0-9]*" <<<"$decoradas") ||
      { echo "def-stdcall: $nome is not a stdcall function of the objects" >&2; exit 1; }
    echo "    $decorada"
  done
} >"$saida"
"$dlltool" --kill-at --input-def "$saida" --dllname vornbalc.dll --output-lib "$importacao"
