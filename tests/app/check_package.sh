#!/bin/sh
# Builds the Debian package of the build tree with CPack, unpacks it into a scratch root and
# checks that the binary, icons, desktop entry and metainfo are in it.
# usage: check_package.sh <build dir>
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
id=com.tandrel.Quorvane

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Maintainer Depends

[ "$(dpkg-deb -f "$deb" Package)" = quorvane ]
[ "$(dpkg-deb -f "$deb" Version)" = 1.20.0 ]
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libicu72; do
    case "$depends" in *"$lib"*) ;; *) echo "Depends lacks $lib"; exit 1 ;; esac
done

dpkg -x "$deb" "$scratch/root"
(cd "$scratch/root" && find . -type f | sort)
root=$scratch/root/usr
[ -x "$root/bin/quorvane" ] || { echo "no executable usr/bin/quorvane"; exit 1; }
for path in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/48x48/apps/$id.png" "share/icons/hicolor/256x256/apps/$id.png" \
    "share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -f "$root/$path" ] || { echo "missing usr/$path"; exit 1; }
done
echo "package complete"
