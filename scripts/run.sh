#!/usr/bin/env bash
# Sets up, builds and runs the screen saver on this display. Arguments go to
# the saver as its command line ("/s" when none: run the saver; "/c": setup).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
if [ $# -eq 0 ]; then set -- /s; fi
exec "$BUILD_DIR/src/auralith" "$@"
