#!/usr/bin/env bash
# Builds the Debug build with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# tests that run in-process (the end-to-end suite runs against the release binary instead).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
[ -f build/ci-sanitize/CMakeCache.txt ] || cmake --preset ci-sanitize >/dev/null
cmake --build build/ci-sanitize -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
ctest --test-dir build/ci-sanitize --output-on-failure -j "$(nproc)" --timeout 900 -LE e2e "$@"
