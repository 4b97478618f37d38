#!/bin/sh
# Builds examples/firmware_header as a firmware author would (its CMake build runs
# `quorvane export` on the committed project) and checks the arrays in both compiled programs:
# the host build prints them, and the AVR build holds them in its flash image. The values
# expected are those the glyphs are known by: "12:34" on a clock module, the HD44780 heart, an
# arrow, and the top corners of a strip whose second module is turned a quarter.
# usage: check_firmware_example.sh <quorvane> <example dir> <schema check> <schema>
set -eu
quorvane=$1
example=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

python3 "$3" "$4" "$example/glyphs.quorvane" || fail "the example's project does not validate"

cmake -S "$example" -B "$scratch/build" -DQUORVANE="$quorvane" >"$scratch/configure.log" 2>&1 ||
    { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/build" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; exit 1; }

cat >"$scratch/expected" <<'VALUES'
digits: 0x06 0xDB 0x4F 0x66
heart: 0x00 0x0A 0x1F 0x1F 0x0E 0x04 0x00 0x00
arrow: 0x18 0x3C 0x7E 0xFF 0x18 0x18 0x18 0x18
strip: 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x80 0x80 0x00 0x00 0x00 0x00 0x00 0x00 0x00
VALUES

"$scratch/build/glyphs_dump" >"$scratch/host"
diff -u "$scratch/expected" "$scratch/host" || fail "the host program's values differ"

# The AVR program: each array's bytes at its symbol's flash address.
elf=$scratch/build/firmware.elf
avr-objcopy -O binary -j .text "$elf" "$scratch/flash.bin"
: >"$scratch/avr"
for name in digits heart arrow strip; do
    line=$(avr-nm -S "$elf" | awk -v n="$name" '$4 == n { print $1, $2 }')
    [ -n "$line" ] || fail "no symbol $name in firmware.elf"
    set -- $line
    bytes=$(od -An -tx1 -v -j $((0x$1)) -N $((0x$2)) "$scratch/flash.bin" |
        tr 'a-f' 'A-F' | awk '{ for (i = 1; i <= NF; ++i) printf " 0x%s", $i }')
    echo "$name:$bytes" >>"$scratch/avr"
done
diff -u "$scratch/expected" "$scratch/avr" || fail "the AVR program's values differ"

# The header the build wrote is what `quorvane check` expects.
"$quorvane" check "$example/glyphs.quorvane" --output "$scratch/build/glyphs.h" ||
    fail "quorvane check refuses the header the build wrote"
echo "firmware example built for the host and the ATmega328P with the project's values"
