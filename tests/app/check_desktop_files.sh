#!/bin/sh
# Installs the desktop files of the build tree into a scratch prefix and validates them; then
# does what the package's triggers do (update-mime-database, update-desktop-database) and asks
# GIO, as a file manager does, what a project file is and what opens it.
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
grep -qx "Exec=quorvane %f" "$desktop"
grep -qx "MimeType=application/x-quorvane-project;" "$desktop"

fail() { echo "$*"; exit 1; }
type=application/x-quorvane-project
mime=$scratch/share/mime
[ -f "$mime/packages/$id.xml" ] || fail "missing share/mime/packages/$id.xml"
# It reports bad XML on standard error, and a folder outside the data folders with a note.
XDG_DATA_DIRS=$scratch/share update-mime-database "$mime" 2>"$scratch/mime.log" &&
    [ ! -s "$scratch/mime.log" ] || { cat "$scratch/mime.log"; fail "update-mime-database failed"; }
grep -qx "$type" "$mime/types" || fail "$type is not in the MIME database"
update-desktop-database "$scratch/share/applications"

# A project by its name, a copy without the name by its text, and other JSON.
printf '{\n  "format": "quorvane-project",\n  "version": 1,\n  "modules": []\n}\n' \
    >"$scratch/clock.quorvane"
cp "$scratch/clock.quorvane" "$scratch/clock-backup"
printf '{"format": "other", "modules": []}\n' >"$scratch/other.json"
gio_here() {
    env PATH="$build:$PATH" XDG_DATA_HOME="$scratch/no-home" XDG_DATA_DIRS="$scratch/share:/usr/share" \
        gio "$@"
}
type_of() { gio_here info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
for file in clock.quorvane clock-backup other.json; do
    want=$type
    [ "$file" = other.json ] && want=application/json
    got=$(type_of "$scratch/$file")
    [ "$got" = "$want" ] || fail "$file is $got, not $want"
done
gio_here mime "$type" | grep -q "Default application for .$type.: $id.desktop" ||
    fail "$id.desktop does not open $type: $(gio_here mime "$type")"
echo "desktop files valid"
