#!/usr/bin/env bash
# Makes the Windows installer and its zip from the windows preset's build:
#   build/package/vornbal-VERSION-setup.exe   (NSIS: programs, Start-menu entry, the
#                                             service registered, an uninstaller)
#   build/package/vornbal-VERSION-windows.zip (the same files, to unpack anywhere)
# The programs are stripped; the DLLs and plugins beside them are those listed in
# packaging/windows/arquivos.txt, and a program importing a DLL of Qt or of the MinGW
# runtime that the list lacks fails the package here.  tests/install/windows.sh
# installs the result under Wine and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows >/dev/null
cmake --build --preset windows --target vornbal vornbal-serve vornbal-gui

versao=$(sed -n 's/^project(VornBAL VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
qt=$(sed -n 's/^VORNBAL_QT_MINGW:PATH=//p' build/windows/CMakeCache.txt)
cxx=x86_64-w64-mingw32-g++-posix
mingw=("$(dirname "$($cxx -print-file-name=libstdc++-6.dll)")"
       "$(dirname "$(realpath "$($cxx -print-file-name=libwinpthread-1.dll)")")")
trabalho=build/package/windows
palco=$trabalho/VornBAL
setup=build/package/vornbal-$versao-setup.exe
zip=build/package/vornbal-$versao-windows.zip
rm -rf "$trabalho" "$setup" "$zip"
mkdir -p "$palco"

strip=x86_64-w64-mingw32-strip
for programa in build/windows/vornbal.exe build/windows/vornbal-serve.exe build/windows/src/app/vornbal-gui.exe; do
  $strip -o "$palco/$(basename "$programa")" "$programa"
done
while read -r arquivo origem; do
  case "$arquivo" in ''|'#'*) continue ;; esac
  case "$origem" in
    qt) case "$arquivo" in plugins/*) fonte=$qt/$arquivo ;; *) fonte=$qt/bin/$arquivo ;; esac ;;
    mingw) fonte=""
           for pasta in "${mingw[@]}"; do [ -f "$pasta/$arquivo" ] && fonte=$pasta/$arquivo && break; done ;;
    *) echo "package-windows: $arquivo: unknown origin '$origem'" >&2; exit 1 ;;
  esac
  [ -f "$fonte" ] || { echo "package-windows: $arquivo not found (from $origem)" >&2; exit 1; }
  mkdir -p "$palco/$(dirname "$arquivo")"
  $strip --strip-unneeded -o "$palco/$arquivo" "$fonte"
done <packaging/windows/arquivos.txt
cp packaging/windows/qt.conf packaging/windows/vornbal.conf src/serve/openapi.json "$palco/"
cp README.md "$palco/README.md"
cp packaging/copyright "$palco/copyright.txt"

# Every DLL a staged file imports is the system's or staged: one that Qt or the MinGW
# runtime provides but the list lacks would make the installed program fail to start.
falta=0
while IFS= read -r -d '' f; do
  while read -r dll; do
    [ -n "$(find "$palco" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
    for pasta in "$qt/bin" "${mingw[@]}"; do
      if [ -n "$(find "$pasta" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
        echo "package-windows: ${f#"$palco"/} imports $dll, which packaging/windows/arquivos.txt does not list" >&2
        falta=1
      fi
    done
  done < <(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p')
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
