#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need;
# `install-deps.sh window` only those that building the tool and the window and
# running the window take (scripts/run-gui.sh); `install-deps.sh mingw` those of the
# Windows builds (the 64- and 32-bit cross compilers, Wine with its 32-bit side to run
# their tests, NSIS and zip for the installer, socat for null-modem pairs; Boost's headers
# for the service; Xvfb and curl for the installer's test) and then builds, or reuses, Qt
# for MinGW for each.
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
PACKAGES=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-base-dev-tools libgl-dev libcups2-dev libmosquitto-dev
          libboost-dev fonts-dejavu-core help2man)
# The window's "..." button opens the log through xdg-open and asks xdg-mime first.
PACKAGES+=(xdg-utils)
# The C library's Java binding is built into vornbal.jar on the system's JNA.
PACKAGES+=(default-jdk-headless libjna-java)
if [ "${1:-}" = mingw ]; then
  # dpkg-dev: apt-get source unpacks Qt's source with it.
  # wine32 comes from the i386 architecture, added here.
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  # libcups2-dev, cups-daemon, cups-client: the printers' peer (tests/device/impressoras)
  # runs a private CUPS server for Wine's spooler.
  PACKAGES=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386 nsis zip socat
            cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools googletest libboost-dev xvfb xauth
            curl libcups2-dev cups-daemon cups-client)
elif [ "${1:-}" != window ]; then
  PACKAGES+=(libgtest-dev libbenchmark-dev qt6-websockets-dev cups cups-client cups-daemon
             clang-14 libclang-rt-14-dev xvfb xauth
             mosquitto mosquitto-clients openssl
             chromium chromium-driver python3-selenium python3-jsonschema python3-websocket
             dpkg-dev lintian systemd man-db bash-completion
             fp-compiler mono-mcs mono-runtime)  # the Pascal and C# bindings' tests
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" = mingw ]; then
  bash "$(dirname "$0")/build-qt-mingw.sh" --arch x86_64 >/dev/null
  bash "$(dirname "$0")/build-qt-mingw.sh" --arch i686 >/dev/null
fi
