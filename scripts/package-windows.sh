#!/usr/bin/env bash
# Makes the Windows installer and its zip from the windows preset's build, with the C
# library of the windows and windows32 presets:
#   build/package/vornbal-VERSION-setup.exe   (NSIS: programs, Start-menu entry, the
#                                             service registered, the C library's
#                                             folder sdk, an uninstaller)
#   build/package/vornbal-VERSION-windows.zip (the same files, to unpack anywhere)
# The programs and DLLs are stripped; what goes beside the programs is listed in
# packaging/windows/arquivos.txt, and a program or DLL importing a DLL of Qt or of the
# MinGW runtime that the list does not put beside it fails the package here.
# tests/install/windows.sh installs the result under Wine and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows --target vornbal vornbal-serve vornbal-gui vornbalc
cmake --preset windows32 >/dev/null
cmake --build --preset windows32 --target vornbalc
# vornbal.jar is bytecode: the Linux build's.
cmake --preset dev >/dev/null
cmake --build --preset dev --target vornbal_java

versao=$(sed -n 's/^project(VornBAL VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
qt=$(sed -n 's/^VORNBAL_QT_MINGW:PATH=//p' build/windows/CMakeCache.txt)
qt32=$(sed -n 's/^VORNBAL_QT_MINGW:PATH=//p' build/windows32/CMakeCache.txt)
# The MinGW runtime's folders of one word size (libstdc++ and libgcc_s, libwinpthread).
runtime() {
  local cxx=$1-w64-mingw32-g++-posix
  dirname "$($cxx -print-file-name=libstdc++-6.dll)"
  dirname "$(realpath "$($cxx -print-file-name=libwinpthread-1.dll)")"
}
mapfile -t mingw < <(runtime x86_64)
mapfile -t mingw32 < <(runtime i686)
trabalho=build/package/windows
palco=$trabalho/VornBAL
setup=build/package/vornbal-$versao-setup.exe
zip=build/package/vornbal-$versao-windows.zip
rm -rf "$trabalho" "$setup" "$zip"
mkdir -p "$palco"

for programa in build/windows/vornbal.exe build/windows/vornbal-serve.exe build/windows/src/app/vornbal-gui.exe; do
  x86_64-w64-mingw32-strip -o "$palco/$(basename "$programa")" "$programa"
done
# The first of the folders given that holds the file NAME, or nothing.
achar() {
  local nome=$1 pasta
  shift
  for pasta in "$@"; do [ -f "$pasta/$nome" ] && echo "$pasta/$nome" && return; done
  echo ""
}
while read -r arquivo origem extra; do
  case "$arquivo" in ''|'#'*) continue ;; esac
  nome=$(basename "$arquivo")
  case "$origem" in
    qt) case "$arquivo" in plugins/*) fonte=$qt/$arquivo ;; *) fonte=$qt/bin/$nome ;; esac ;;
    qt32) fonte=$qt32/bin/$nome ;;
    mingw) fonte=$(achar "$nome" "${mingw[@]}") ;;
    mingw32) fonte=$(achar "$nome" "${mingw32[@]}") ;;
    capi) fonte=build/windows/src/capi/$nome ;;
    capi32) fonte=build/windows32/src/capi/$nome ;;
    java) fonte=build/dev/bindings/$nome ;;
    source) fonte=$extra ;;
    *) echo "package-windows: $arquivo: unknown origin '$origem'" >&2; exit 1 ;;
  esac
  [ -f "$fonte" ] || { echo "package-windows: $arquivo not found (from $origem)" >&2; exit 1; }
  mkdir -p "$palco/$(dirname "$arquivo")"
  case "$arquivo:$origem" in
    *.dll:qt32|*.dll:mingw32|*.dll:capi32) i686-w64-mingw32-strip --strip-unneeded -o "$palco/$arquivo" "$fonte" ;;
    *.dll:*) x86_64-w64-mingw32-strip --strip-unneeded -o "$palco/$arquivo" "$fonte" ;;
    *) cp "$fonte" "$palco/$arquivo" ;;
  esac
done <packaging/windows/arquivos.txt
cp packaging/windows/qt.conf packaging/windows/vornbal.conf src/serve/openapi.json "$palco/"
cp README.md "$palco/README.md"
cp packaging/copyright "$palco/copyright.txt"

# Every DLL a staged program or DLL imports is the system's or beside it: one that Qt
# or the MinGW runtime provides but the list lacks would keep it from loading.  A DLL
# in sdk/bin/ARCH loads what it imports from that folder, of its own word size; every
# other file from the programs' folder (the plugins too, loaded by the programs).
falta=0
while IFS= read -r -d '' f; do
  rel=${f#"$palco"/}
  case "$rel" in
    sdk/bin/x86/*) casa=$palco/sdk/bin/x86 objdump=i686-w64-mingw32-objdump fornecedores=("$qt32/bin" "${mingw32[@]}") ;;
    sdk/bin/x64/*) casa=$palco/sdk/bin/x64 objdump=x86_64-w64-mingw32-objdump fornecedores=("$qt/bin" "${mingw[@]}") ;;
    *) casa=$palco objdump=x86_64-w64-mingw32-objdump fornecedores=("$qt/bin" "${mingw[@]}") ;;
  esac
  while read -r dll; do
    [ -n "$(find "$casa" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
    for pasta in "${fornecedores[@]}"; do
      if [ -n "$(find "$pasta" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
        echo "package-windows: $rel imports $dll, which packaging/windows/arquivos.txt does not put beside it" >&2
        falta=1
      fi
    done
  done < <($objdump -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$palco" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
[ "$falta" = 0 ] || exit 1

# One line per file and folder for the installer and the uninstaller (deepest folder
# first), so that the uninstaller removes exactly what was installed.
{
  while IFS= read -r pasta; do
    rel=${pasta#"$palco"}
    echo "SetOutPath \"\$INSTDIR${rel//\//\\}\""
    find "$pasta" -maxdepth 1 -type f -printf 'File "%p"\n' | sort
  done < <(find "$palco" -type d | sort)
  echo 'SetOutPath "$INSTDIR"'
} | sed "s|File \"$palco|File \"$(realpath "$palco")|" >"$trabalho/instalar.nsh"
{
  (cd "$palco" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|'
  (cd "$palco" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|'
} >"$trabalho/remover.nsh"

makensis -V2 -DVERSAO="$versao" -DPALCO="$(realpath "$palco")" -DLISTAS="$(realpath "$trabalho")" \
  -DSAIDA="$(realpath -m "$setup")" packaging/windows/vornbal.nsi
(cd "$trabalho" && zip -qr9 "$(realpath -m "../$(basename "$zip")")" VornBAL)
echo "$setup"
echo "$zip"
