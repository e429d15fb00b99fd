#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then the same suite again
# built with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/),
# so that a memory or undefined-behaviour fault fails the run.
# AURALITH_SANITIZE=0 skips the second run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"

if [ "${AURALITH_SANITIZE:-1}" != 0 ]; then
  SANITIZE_DIR=build-sanitize
  if [ ! -f "$SANITIZE_DIR/build.ninja" ]; then
    cmake --preset sanitize >/dev/null
  fi
  cmake --build "$SANITIZE_DIR" -j "$(nproc)"
  # Leaks inside the display libraries (X11, SDL, fontconfig) are theirs, not ours.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir "$SANITIZE_DIR" --output-on-failure -j "$(nproc)" "$@"
fi
