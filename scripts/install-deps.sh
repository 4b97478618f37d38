#!/usr/bin/env bash
# Installs the Debian packages this project needs, asking apt only for what is missing.
# Usage: scripts/install-deps.sh [build|test]   (test = build + test/CI tools)
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libxcb1-dev
  libsqlitecpp-dev libsqlite3-dev libicu-dev libfreetype-dev libfontconfig-dev shared-mime-info)
test_pkgs=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev fonts-dejavu-core
  libxcb-xtest0-dev xvfb xauth x11-utils openbox xdotool xclip wmctrl imagemagick sqlite3 e2fsprogs
  dbus-daemon at-spi2-core
  desktop-file-utils appstream libglib2.0-bin dpkg-dev file lintian
  gcc-avr avr-libc binutils-avr arduino-core-avr libsimavr-dev socat nodejs python3-jsonschema)

want=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then
  want+=("${test_pkgs[@]}")
  # Some Node.js packages bring npm themselves and conflict with Debian's npm package.
  command -v npm >/dev/null 2>&1 || want+=(npm)
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
