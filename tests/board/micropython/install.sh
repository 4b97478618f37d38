#!/bin/sh
# Installs the WebAssembly MicroPython from the npm registry into DIR at a pinned version,
# unless that version is there already.   install.sh DIR VERSION
set -eu
dir=$1 version=$2
package=@micropython/micropython-webassembly-pyscript
installed=$dir/node_modules/$package/package.json
if [ -f "$installed" ] && grep -q "\"version\": \"$version\"" "$installed"; then
  exit 0
fi
mkdir -p "$dir"
npm install --prefix "$dir" --no-save --no-audit --no-fund --no-package-lock "$package@$version"
