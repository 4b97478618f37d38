#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts Quorvane.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/quorvane "$@"
