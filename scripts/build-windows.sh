#!/usr/bin/env bash
# Cross-builds the Windows screen saver: build-windows/auralith.scr (64-bit,
# needing only the system's own DLLs). Installs the cross compiler through the
# setup script first. The glyph tables and the icon come from tools built for
# this machine (in build/, or build-windows/host when there is no Linux
# build), from the same fonts the Linux build uses.
#   --tests   also the headless test suite for Wine (build-windows/auralith_tests.exe)
#   --zip     also build-windows/auralith-windows.zip with the .scr, README and LICENSE
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
OUT="${AURALITH_WINDOWS_BUILD_DIR:-build-windows}"
TESTS=OFF
ZIP=0
for arg in "$@"; do
  case "$arg" in
    --tests) TESTS=ON ;;
    --zip) ZIP=1 ;;
    *) echo "usage: scripts/build-windows.sh [--tests] [--zip]" >&2; exit 2 ;;
  esac
done

extra=(g++-mingw-w64-x86-64-posix)
[ "$ZIP" = 1 ] && extra+=(zip)
bash scripts/setup.sh "${extra[@]}"

JOBS="${AURALITH_JOBS:-$(nproc)}"
# The host tools: the Linux build's when they are there and newer than their
# sources (scripts/test.sh has just built them; building again there could
# race another suite), else a build of their own.
LINUX_TOOLS="$ROOT/${AURALITH_BUILD_DIR:-build}/tools"
HOST_TOOLS="$ROOT/$OUT/host/tools"
if [ -x "$LINUX_TOOLS/auralith-bake-glyphs" ] && [ -x "$LINUX_TOOLS/auralith-make-icon" ] &&
  [ -z "$(find tools/build src/platform/fonts -newer "$LINUX_TOOLS/auralith-bake-glyphs" -print -quit)" ]; then
  HOST_TOOLS="$LINUX_TOOLS"
else
  if [ ! -f "$OUT/host/build.ninja" ]; then
    cmake -S . -B "$OUT/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAURALITH_BUILD_TESTS=OFF \
      -DAURALITH_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$OUT/host" -j "$JOBS" --target auralith-bake-glyphs auralith-make-icon
fi

cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" \
  -DAURALITH_HOST_TOOLS="$HOST_TOOLS" -DAURALITH_BUILD_TESTS="$TESTS" >/dev/null
targets=(auralith)
[ "$TESTS" = ON ] && targets+=(auralith_tests auralith-preview-host)
cmake --build "$OUT" -j "$JOBS" --target "${targets[@]}"
x86_64-w64-mingw32-strip "$OUT/auralith.scr"
echo "build-windows: $OUT/auralith.scr ($(du -k "$OUT/auralith.scr" | cut -f1) KB)"

if [ "$ZIP" = 1 ]; then
  stage="$OUT/zip"
  rm -rf "$stage" "$OUT/auralith-windows.zip"
  mkdir -p "$stage"
  cp "$OUT/auralith.scr" "$stage/"
  # Notepad wants CRLF line ends.
  sed 's/$/\r/' README.md >"$stage/README.txt"
  if [ -f LICENSE ]; then sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"; fi
  (cd "$stage" && zip -q -9 "../auralith-windows.zip" ./*)
  echo "build-windows: $OUT/auralith-windows.zip"
fi
