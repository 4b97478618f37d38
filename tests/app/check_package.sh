#!/bin/sh
# Builds the Debian package of the build tree with CPack (which builds nothing itself),
# unpacks it into a scratch root and checks what it holds: the binary, icons, desktop entry
# and metainfo, the manual page, the copyright and the changelog; then lintian, whose errors
# fail the test (its warnings are shown).
# usage: check_package.sh <build dir> <project version> <lintian>
set -eu
build=$1
version=$2
lintian=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
id=com.tandrel.Quorvane
fail() { echo "$*"; exit 1; }

command -v "$lintian" >/dev/null 2>&1 ||
    fail "lintian is not installed (scripts/install-deps.sh test installs it)"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Maintainer Depends

[ "$(dpkg-deb -f "$deb" Package)" = quorvane ] || fail "wrong Package"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
dpkg-deb -f "$deb" Maintainer | grep -Eqx '[^<>]+ <[^<>@ ]+@[^<>@ ]+\.[a-z]+>' ||
    fail "Maintainer has no address"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libicu72; do
    case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib" ;; esac
done

dpkg -x "$deb" "$scratch/root"
(cd "$scratch/root" && find . -type f | sort)
root=$scratch/root/usr
doc=$root/share/doc/quorvane
[ -x "$root/bin/quorvane" ] || fail "no executable usr/bin/quorvane"
for path in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/48x48/apps/$id.png" "share/icons/hicolor/256x256/apps/$id.png" \
    "share/icons/hicolor/scalable/apps/$id.svg" "share/mime/packages/$id.xml" \
    share/man/man1/quorvane.1.gz \
    share/doc/quorvane/copyright share/doc/quorvane/changelog.gz; do
    [ -f "$root/$path" ] || fail "missing usr/$path"
done

# The stripped binary of the package is the program, and answers without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/quorvane" --version)
[ "$out" = "Quorvane $version" ] || fail "usr/bin/quorvane --version: $out"

head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
grep -q '^Copyright: .*Tandrel' "$doc/copyright" || fail "copyright names no holder"

# The latest changelog entry is this version.
gzip -cd "$doc/changelog.gz" >"$scratch/changelog"
entry=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$entry" = "$version" ] || fail "the changelog's latest entry is $entry, not $version"

# The manual page names the program and this version, and renders without a warning.
gzip -cd "$root/share/man/man1/quorvane.1.gz" >"$scratch/quorvane.1"
grep -q "^\.TH QUORVANE 1 .*\"Quorvane $version\"" "$scratch/quorvane.1" ||
    fail "the manual page's title line lacks version $version"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$scratch/quorvane.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man: $warnings"

# lintian's own exit status is non-zero on an error; warnings are listed for the record.
status=0
"$lintian" --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
echo "package complete"
