#!/usr/bin/env bash
# Configures (Release, Ninja) and builds into build/ incrementally.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
