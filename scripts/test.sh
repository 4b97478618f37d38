#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test suite
# (model, store, shell, window, end to end). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
[ -f build/ci/CMakeCache.txt ] || cmake --preset ci >/dev/null
cmake --build build/ci -j "$(nproc)"
ctest --test-dir build/ci --output-on-failure -j "$(nproc)" --timeout 600 "$@"
