#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need.
set -euo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
PACKAGES=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-base-dev-tools libgl-dev
          libgtest-dev libbenchmark-dev libcups2-dev cups cups-client cups-daemon
          clang-14 libclang-rt-14-dev xvfb xauth fonts-dejavu-core
          mosquitto mosquitto-clients libmosquitto-dev openssl
          libboost-dev qt6-websockets-dev
          chromium chromium-driver python3-selenium
          help2man dpkg-dev lintian systemd man-db bash-completion)
# The window's "..." button opens the log through xdg-open and asks xdg-mime first.
PACKAGES+=(xdg-utils)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
