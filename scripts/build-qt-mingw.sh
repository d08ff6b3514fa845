#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's own source of the Qt the
# Linux build uses, with Debian's Qt tools as the host tools, and prints the folder
# it is installed in.  The folder is keyed by the Qt version and the flags below, so
# a change of either builds afresh and an existing build is reused.
#   scripts/build-qt-mingw.sh            build if missing, print the prefix
#   scripts/build-qt-mingw.sh --where    print the prefix; fail when it is not built
#   VORNBAL_QT_MINGW_JOBS=N              parallel jobs (default: the machine's cores, at most 8)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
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
chave="$( (printf '%s\n' "$versao" "${OPCOES[@]}"; x86_64-w64-mingw32-g++-posix -dumpfullversion;
           cat "$raiz/cmake/mingw-w64-x86_64.cmake") | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vornbal"
prefixo="$cache/qt-${versao%%+*}-mingw-$chave"
if [ -f "$prefixo/.completo" ]; then
  echo "$prefixo"
  exit 0
fi
[ "${1:-}" = --where ] && { echo "Qt for MinGW is not built: run bash scripts/install-deps.sh mingw" >&2; exit 1; }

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
  -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefixo" "${OPCOES[@]}"
cmake --build "$trabalho/build" --parallel "$jobs" >&2
cmake --install "$trabalho/build" >&2
touch "$prefixo/.completo"
echo "$prefixo"
