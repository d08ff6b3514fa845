#!/usr/bin/env bash
# Builds the Debian packages (preset "package"), then checks them: the files each
# holds and does not hold, what each depends on (the tool and service need no Qt GUI
# library), lintian (an error fails), and an installation into a scratch root
# (dpkg -x) where the programs answer --version without a display, the tool links
# neither the service's libraries nor CUPS, the service (its own program, which
# `vornbal serve` runs) runs on the packaged configuration without opening any port
# and on its example scale, pkg-config gives plain flags, the bash completion
# completes, and the service unit passes `systemd-analyze verify` with the system's
# own units beside it.  The packages stay in build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build/package/*.deb
cpack --preset package >/dev/null

versao=$(sed -n 's/^project(VornBAL VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arq=$(dpkg --print-architecture)
deb=build/package/vornbal_${versao}_${arq}.deb
dev=build/package/libvornbal-dev_${versao}_${arq}.deb
gui=build/package/vornbal-gui_${versao}_${arq}.deb
lib=build/package/libvornbal1_${versao}_${arq}.deb
falhas=0
falha() {
  echo "package: $*" >&2
  falhas=1
}

# ---- What each package holds ----------------------------------------------------
lista() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
contem() { # package, then the paths it must hold
  local pacote=$1 arquivos
  shift
  arquivos=$(lista "$pacote")
  for caminho in "$@"; do
    grep -qxF "$caminho" <<<"$arquivos" || falha "$(basename "$pacote") lacks $caminho"
  done
}
naocontem() { # package, then the paths it must not hold
  local pacote=$1 arquivos
  shift
  arquivos=$(lista "$pacote")
  for caminho in "$@"; do
    grep -qxF "$caminho" <<<"$arquivos" && falha "$(basename "$pacote") holds $caminho"
  done
  return 0
}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
contem "$deb" /usr/bin/vornbal /usr/libexec/vornbal/vornbal-serve /usr/share/man/man1/vornbal.1.gz /usr/share/man/man5/vornbal.conf.5.gz \
  /usr/share/bash-completion/completions/vornbal /usr/lib/systemd/system/vornbal.service \
  /etc/vornbal/vornbal.conf \
  /usr/share/doc/vornbal/changelog.gz /usr/share/doc/vornbal/copyright /usr/share/doc/vornbal/README.md \
  /usr/share/doc/vornbal/examples/vornbal.conf /usr/share/vornbal/openapi.json
# systemd's own udev rules already give serial adapters group dialout.
naocontem "$deb" /usr/lib/udev/rules.d/60-vornbal.rules
naocontem "$deb" /usr/bin/vornbal-gui /usr/share/applications/vornbal-gui.desktop /usr/share/man/man1/vornbal-gui.1.gz
contem "$gui" /usr/bin/vornbal-gui /usr/share/applications/vornbal-gui.desktop /usr/share/man/man1/vornbal-gui.1.gz \
  /usr/share/doc/vornbal-gui/changelog.gz /usr/share/doc/vornbal-gui/copyright
naocontem "$gui" /usr/bin/vornbal /etc/vornbal/vornbal.conf
contem "$dev" /usr/include/vornbal/VornBAL.h /usr/include/vornbal/VornDevice.h /usr/include/vornbal/VornUtil.h \
  "/usr/lib/$multiarch/libvornbal.a" "/usr/lib/$multiarch/libvornbal_device.a" "/usr/lib/$multiarch/libvornbal_util.a" \
  "/usr/lib/$multiarch/cmake/VornBAL/VornBALConfig.cmake" "/usr/lib/$multiarch/cmake/VornBAL/VornBALConfigVersion.cmake" \
  "/usr/lib/$multiarch/cmake/VornBAL/VornBALTargets.cmake" "/usr/lib/$multiarch/pkgconfig/vornbal.pc" \
  /usr/share/doc/libvornbal-dev/changelog.gz /usr/share/doc/libvornbal-dev/copyright \
  /usr/include/vornbalc.h "/usr/lib/$multiarch/libvornbalc.so" "/usr/lib/$multiarch/pkgconfig/vornbalc.pc" \
  /usr/lib/python3/dist-packages/vornbal.py /usr/share/java/vornbal.jar /usr/share/vornbal/pascal/VornBAL.pas \
  /usr/share/vornbal/csharp/VornBAL.cs
# The C library alone in its package, under its SONAME, with what dpkg needs of a
# shared library: shlibs, symbols and the ldconfig trigger.
contem "$lib" "/usr/lib/$multiarch/libvornbalc.so.1" "/usr/lib/$multiarch/libvornbalc.so.$versao" \
  /usr/share/doc/libvornbal1/changelog.gz /usr/share/doc/libvornbal1/copyright
naocontem "$lib" "/usr/lib/$multiarch/libvornbalc.so" /usr/include/vornbalc.h
controle_lib=$(mktemp -d)
dpkg-deb -e "$lib" "$controle_lib"
for arquivo in shlibs symbols triggers; do
  [ -f "$controle_lib/$arquivo" ] || falha "libvornbal1 has no $arquivo"
done
cmp -s "$controle_lib/symbols" packaging/debian/libvornbal1.symbols || falha "libvornbal1's symbols file is not the one checked"
rm -rf "$controle_lib"
controle=$(mktemp -d)
raiz=$(mktemp -d)
trap 'rm -rf "$controle" "$raiz"' EXIT
dpkg-deb -e "$deb" "$controle"
for script in postinst prerm postrm; do
  [ -x "$controle/$script" ] || falha "vornbal has no executable $script"
done
grep -qxF /etc/vornbal/vornbal.conf "$controle/conffiles" || falha "vornbal.conf is not a conffile"
grep -qw 'adduser --quiet vornbal dialout' "$controle/postinst" || falha "postinst does not put vornbal in dialout"

# ---- What each package depends on --------------------------------------------------
depende() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//'; }
dependencias=$(depende "$deb")
grep -qx adduser <<<"$dependencias" || falha "vornbal does not depend on adduser"
grep -qx libqt6core6 <<<"$dependencias" || falha "vornbal does not depend on libqt6core6"
# A headless store server installs the tool and the service without any graphical library.
for grafica in libqt6gui6 libqt6widgets6 libgl1 libx11-6 libxcb1 libegl1; do
  grep -qx "$grafica" <<<"$dependencias" && falha "vornbal depends on $grafica"
done
grep -qx libqt6widgets6 <<<"$(depende "$gui")" || falha "vornbal-gui does not depend on libqt6widgets6"
# Printer ports open libcups at run time: each package that can print names it itself.
for pacote in "$deb" "$gui" "$dev" "$lib"; do
  grep -qx libcups2 <<<"$(depende "$pacote")" || falha "$(basename "$pacote") does not depend on libcups2"
done
grep -qx libqt6core6 <<<"$(depende "$lib")" || falha "libvornbal1 does not depend on libqt6core6"
grep -qx libvornbal1 <<<"$(depende "$dev")" || falha "libvornbal-dev does not depend on libvornbal1"

# ---- lintian --------------------------------------------------------------------
lintian --fail-on error --tag-display-limit 0 "$deb" "$gui" "$dev" "$lib" || falha "lintian reports errors"

# ---- A scratch installation -----------------------------------------------------
dpkg -x "$deb" "$raiz"
dpkg -x "$gui" "$raiz"
dpkg -x "$dev" "$raiz"
dpkg -x "$lib" "$raiz"
for programa in vornbal vornbal-gui; do
  saida=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$raiz/usr/bin/$programa" --version) ||
    falha "$programa --version failed"
  [ "$saida" = "$programa $versao" ] || falha "$programa --version says '$saida'"
done

# The commands other than serve start without the service's libraries (the HTTP
# engine's Qt Network, the MQTT client) and without CUPS, which printer ports open.
necessarias() { objdump -p "$1" | awk '$1 == "NEEDED" {print $2}'; }
for biblioteca in libQt6Network.so.6 libmosquitto.so.1 libcups.so.2; do
  grep -qxF "$biblioteca" <<<"$(necessarias "$raiz/usr/bin/vornbal")" && falha "vornbal links $biblioteca"
done
grep -qxF libQt6Network.so.6 <<<"$(necessarias "$raiz/usr/libexec/vornbal/vornbal-serve")" ||
  falha "vornbal-serve does not link libQt6Network.so.6"

# pkg-config: the library's own flags are a plain include folder; the rest is Qt's.
pc="$raiz/usr/lib/$multiarch/pkgconfig"
proprias=$(comm -23 <(PKG_CONFIG_PATH=$pc pkg-config --cflags vornbal | tr ' ' '\n' | sed '/^$/d' | sort -u) \
  <(pkg-config --cflags Qt6Core | tr ' ' '\n' | sed '/^$/d' | sort -u))
[ "$proprias" = "-I/usr/include/vornbal" ] || falha "pkg-config --cflags vornbal adds '$proprias'"
# The C library's: nothing but the library itself, which needs neither Qt's flags nor its own.
[ "$(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs vornbalc | xargs)" = "-lvornbalc" ] ||
  falha "pkg-config --cflags --libs vornbalc is not just -lvornbalc"

# The service as the unit starts it (`servir CONFIG`): its answer to GET /v1/scales,
# its log in $controle/serve.err.
servir() {
  local porta=$((20000 + RANDOM % 10000)) servico linha tamanho=0
  resposta=""
  "$raiz/usr/bin/vornbal" serve --config "$1" --listen "127.0.0.1:$porta" 2>"$controle/serve.err" &
  servico=$!
  for _ in $(seq 50); do
    if { exec 3<>"/dev/tcp/127.0.0.1/$porta"; } 2>/dev/null; then
      # The service keeps the connection open after its reply, so the reply is read
      # by its length, each read bounded in time.
      printf 'GET /v1/scales HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&3
      while IFS= read -r -t 5 linha <&3 && [ -n "${linha%$'\r'}" ]; do
        case ${linha,,} in content-length:*) tamanho=${linha//[!0-9]/} ;; esac
      done
      LC_ALL=C read -r -N "$tamanho" -t 5 resposta <&3 || true
      exec 3<&-
      break
    fi
    kill -0 "$servico" 2>/dev/null || break
    sleep 0.2
  done
  kill "$servico" 2>/dev/null || true
  wait "$servico" 2>/dev/null || true
}
# As installed: no scale, so no port is touched, and the log says where to add one.
conf="$raiz/etc/vornbal/vornbal.conf"
servir "$conf"
[ "$resposta" = "[]" ] || falha "the packaged configuration serves '$resposta', not no scale"
grep -qF "no scale to serve yet: add a section for one to $conf" "$controle/serve.err" ||
  { cat "$controle/serve.err" >&2; falha "the service without scales does not say where to add one"; }
# Its example, uncommented, is accepted and served (offline here: the port is not on
# this machine).
sed -E 's/^;(\[scale1\]|(model|port|params|mode|interval) =)/\1/' "$conf" >"$controle/exemplo.conf"
servir "$controle/exemplo.conf"
grep -q '"scale1"' <<<"$resposta" ||
  { cat "$controle/serve.err" >&2; falha "the service did not serve the example configuration's scale"; }

# The completion, as bash-completion loads it, offers the commands and their options.
completa() { # the words typed so far; prints what the completion offers
  PATH="$raiz/usr/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _vornbal vornbal "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$raiz/usr/share/bash-completion/completions/vornbal" "$@"
}
[ "$(completa vornbal sim)" = simulate ] || falha "completion of 'vornbal sim' is not 'simulate'"
# (Offers are kept before grep reads them: grep -q stops at the first match, which
# under pipefail would count the writer's broken pipe as a failure.)
oferta=$(completa vornbal read --mo)
grep -qx -- --model <<<"$oferta" || falha "completion of 'vornbal read --mo' lacks --model"
oferta=$(completa vornbal read --model balTol)
grep -qx balToledo <<<"$oferta" || falha "completion of a model name lacks balToledo"

# The unit as systemd reads it, among the system's own units (the targets it names)
# so that only what is wrong with the unit itself can fail; its Documentation= page
# is looked up among the package's manual pages.
cp -an /lib/systemd/system/. "$raiz/usr/lib/systemd/system/"
verificacao=$(MANPATH="$raiz/usr/share/man" systemd-analyze verify --root="$raiz" \
  /usr/lib/systemd/system/vornbal.service 2>&1) ||
  falha "systemd-analyze verify failed"
[ -z "$verificacao" ] || { echo "$verificacao" >&2; falha "systemd-analyze verify has remarks"; }

[ $falhas -eq 0 ] || exit 1
echo "package: $(basename "$deb"), $(basename "$gui"), $(basename "$lib") and $(basename "$dev") checked"
