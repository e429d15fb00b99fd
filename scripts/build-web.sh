#!/usr/bin/env bash
# Builds the saver for the browser with Emscripten and gathers the page into
# build-web/site/ (index.html, page.js, page.css, auralith.js, auralith.wasm):
# a folder of static files any web server can serve, for example
#   python3 -m http.server -d build-web/site 8000
# Incremental; AURALITH_WEB_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh emscripten
# Debian's emcc finds its JavaScript modules (acorn and friends) only here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
WEB_DIR="$(realpath -m "${AURALITH_WEB_DIR:-build-web}")"
mkdir -p "$WEB_DIR"
if [ ! -f "$WEB_DIR/cmake/build.ninja" ]; then
  emcmake cmake -S web -B "$WEB_DIR/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DAURALITH_SITE_DIR="$WEB_DIR/site" >/dev/null
fi
cmake --build "$WEB_DIR/cmake" -j "${AURALITH_WEB_JOBS:-4}"
echo "build-web: the page is in $WEB_DIR/site/"
