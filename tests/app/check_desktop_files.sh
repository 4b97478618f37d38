#!/bin/sh
# Installs the desktop files of the build tree into a scratch prefix and validates them.
# usage: check_desktop_files.sh <build dir>
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
id=com.tandrel.Quorvane

cmake --install "$build" --prefix "$scratch" --component desktop >/dev/null

desktop=$scratch/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out"; exit 1; }
if [ -n "$out" ]; then
    echo "desktop-file-validate: $out"
    exit 1
fi
appstreamcli validate --no-net --explain "$scratch/share/metainfo/$id.metainfo.xml"

# Every icon at its place and of its size (PNG width and height are bytes 16-23).
for size in 16 24 32 48 64 128 256; do
    icon=$scratch/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$icon" ] || { echo "missing $icon"; exit 1; }
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$dims" = "${size}x$size" ] || { echo "$icon is $dims"; exit 1; }
done
[ -f "$scratch/share/icons/hicolor/scalable/apps/$id.svg" ] || { echo "missing the SVG icon"; exit 1; }
grep -qx "Icon=$id" "$desktop"
grep -qx "Exec=quorvane" "$desktop"
echo "desktop files valid"
