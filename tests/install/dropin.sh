#!/bin/bash
# The drop-in the manual shows for the packaged service, checked by systemd itself against
# the packaged unit: it must replace the command, not add a second one.
#   dropin.sh SOURCE_DIR
set -euo pipefail
fonte=$1
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing; not run"; exit 77; }
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
mkdir "$pasta/vornbal.service.d"
# The programs need not be installed here: /bin/true stands for vornbal.
sed 's|^ExecStart=/usr/bin/vornbal|ExecStart=/bin/true|; /^Documentation=/d' \
  "$fonte/packaging/vornbal.service" >"$pasta/vornbal.service"
sed -n '/^\.\\" drop-in begin$/,/^\.\\" drop-in end$/{/^\.\\"/d;s/\\-/-/g;p}' \
  "$fonte/packaging/vornbal.conf.5.in" | sed 's|^ExecStart=/usr/bin/vornbal|ExecStart=/bin/true|' \
  >"$pasta/vornbal.service.d/override.conf"
grep -qx 'ExecStart=' "$pasta/vornbal.service.d/override.conf" || { echo "no drop-in in the manual"; exit 1; }
if ! saida=$(SYSTEMD_UNIT_PATH="$pasta:" systemd-analyze verify "$pasta/vornbal.service" 2>&1); then
  echo "$saida"
  exit 1
fi
echo "the manual's drop-in is a valid override of the packaged unit"
