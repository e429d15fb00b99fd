#!/usr/bin/env bash
# The browser build's suite: builds the page (scripts/build-web.sh) and the
# desktop's auralith-render, then runs tests/web/page_test.py, which serves
# the page on 127.0.0.1 and compares its frames in headless Chromium with
# auralith-render's pictures pixel for pixel. Ends non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh emscripten chromium python3
bash scripts/build-web.sh
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" --target auralith-render
python3 tests/web/page_test.py --site "${AURALITH_WEB_DIR:-build-web}/site" --render "$BUILD_DIR/tools/auralith-render"
