#!/usr/bin/env bash
# Builds Qt for Windows (MinGW-w64) from Debian's own source of the Qt the Linux build
# uses, with Debian's Qt tools as the host tools, and prints the folder it is
# installed in.  The folder is keyed by the Qt version, the processor and the flags
# below, so a change of any builds afresh and an existing build is reused.
#   scripts/build-qt-mingw.sh [--arch x86_64|i686] [--where]
#     --arch     x86_64 (the default): what the programs, the window and their tests
#                load; i686: QtCore alone, for the 32-bit C library
#     --where    print the prefix; fail when it is not built
#   VORNBAL_QT_MINGW_JOBS=N              parallel jobs (default: the machine's cores, at most 8)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
arq=x86_64
onde=""
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arq="$2"; shift 2 ;;
    --where) onde=1; shift ;;
    *) echo "build-qt-mingw.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$arq" in x86_64 | i686) ;; *) echo "build-qt-mingw.sh: no toolchain for $arq" >&2; exit 2 ;; esac
toolchain="$raiz/cmake/mingw-w64-$arq.cmake"
versao="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
# Only what the programs and their tests load: Core, Network, Test, Gui, Widgets and
# the windows and offscreen platforms.  The last four features fail late when left
# on: Debian's source has no wintab, dynamic GL needs OpenGL, and MinGW lacks the
# Direct2D and DirectWrite 3 headers Qt wants.
OPCOES=(
  -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF
  -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_glib=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
)
# The 32-bit build serves the C library alone, which needs nothing but QtCore.
[ "$arq" = i686 ] && OPCOES+=(-DFEATURE_gui=OFF -DFEATURE_widgets=OFF -DFEATURE_network=OFF -DFEATURE_testlib=OFF)
chave="$( (printf '%s\n' "$versao" "${OPCOES[@]}"; "$arq-w64-mingw32-g++-posix" -dumpfullversion;
           cat "$toolchain" "$raiz/cmake/mingw-w64.cmake") | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vornbal"
prefixo="$cache/qt-${versao%%+*}-mingw-$arq-$chave"
if [ -f "$prefixo/.completo" ]; then
  echo "$prefixo"
  exit 0
fi
[ -n "$onde" ] && { echo "Qt for MinGW ($arq) is not built: run bash scripts/install-deps.sh mingw" >&2; exit 1; }

trabalho="$(mktemp -d "$cache/qt-build.XXXXXX" 2>/dev/null || { mkdir -p "$cache"; mktemp -d "$cache/qt-build.XXXXXX"; })"
fontes_apt=/etc/apt/sources.list.d/vornbal-qt-src.sources
limpar() {
  rm -rf "$trabalho"
  if [ -f "$fontes_apt" ]; then rm -f "$fontes_apt"; fi
}
trap limpar EXIT
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Debian's source package, from the same mirror and suites as the binary packages;
# the source list is there only while it is fetched.
{
  echo "Types: deb-src"
  grep -m1 '^URIs:' /etc/apt/sources.list.d/debian.sources
  grep -m1 '^Suites:' /etc/apt/sources.list.d/debian.sources
  echo "Components: main"
  echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
} | $SUDO tee "$fontes_apt" >/dev/null
$SUDO apt-get update -qq >&2
(cd "$trabalho" && apt-get source -qq --only-source "qt6-base=$versao" >&2)
$SUDO rm -f "$fontes_apt"
$SUDO apt-get update -qq >&2
fonte="$(find "$trabalho" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -1)"

jobs="${VORNBAL_QT_MINGW_JOBS:-$(nproc)}"
[ "$jobs" -gt 8 ] && jobs=8
rm -rf "$prefixo"
cmake -G Ninja -S "$fonte" -B "$trabalho/build" >&2 \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefixo" "${OPCOES[@]}"
cmake --build "$trabalho/build" --parallel "$jobs" >&2
cmake --install "$trabalho/build" >&2
touch "$prefixo/.completo"
echo "$prefixo"
