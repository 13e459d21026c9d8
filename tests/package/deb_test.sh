#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks its desktop entry and its AppStream
# metadata, unpacks it into a temporary root and runs the installed program from there.
#   deb_test.sh <cpack> <build dir> <version>
set -euo pipefail
cpack=$1 build=$2 version=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cd "$build"
"$cpack" -G DEB -B "$root/package" >"$root/cpack.log" 2>&1 || { cat "$root/cpack.log"; exit 1; }
debs=("$root"/package/vemora_"$version"*.deb)
deb=${debs[0]}
[[ -f "$deb" ]] || { echo "no package in $root/package"; ls -R "$root/package"; exit 1; }
echo "package: $(basename "$deb")"

dpkg -x "$deb" "$root/tree"
usr=$root/tree/usr
desktop-file-validate "$usr/share/applications/vemora.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/org.vemora.Vemora.metainfo.xml"

for file in bin/vemora share/vemora/solstice.txt share/vemora/arrow-left.bmp \
            share/icons/hicolor/16x16/apps/vemora.png share/icons/hicolor/48x48/apps/vemora.png \
            share/icons/hicolor/256x256/apps/vemora.png; do
    [[ -f "$usr/$file" ]] || { echo "missing: /usr/$file"; exit 1; }
done
# The samples live in share/vemora only, not beside the program.
[[ ! -e "$usr/bin/solstice.txt" ]] || { echo "sample file in /usr/bin"; exit 1; }
# The libraries the program needs are named, so that the package installs them.
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "no Qt in Depends"; exit 1; }

# --version needs no display.
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/vemora" --version)
[[ "$answer" == "vemora $version" ]] || { echo "--version said: $answer"; exit 1; }
echo "installed program: $answer"
