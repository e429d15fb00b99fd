#!/usr/bin/env bash
# Configures (Release, Ninja) and builds into build/ incrementally.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
# AURALITH_WERROR=ON (scripts/test.sh sets it) builds with warnings as errors.
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAURALITH_WERROR="${AURALITH_WERROR:-OFF}" >/dev/null
elif [ -n "${AURALITH_WERROR:-}" ]; then
  cmake -S . -B "$BUILD_DIR" -DAURALITH_WERROR="$AURALITH_WERROR" >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
