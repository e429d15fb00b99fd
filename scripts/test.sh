#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then the same suite again
# built with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/),
# so that a memory or undefined-behaviour fault fails the run.
# AURALITH_SANITIZE=0 skips the second run.
# The suites of the other platforms' builds (each a script that builds what it
# tests and ends non-zero on a failure) run beside the sanitizer run, each
# logging to build/suites/NAME.log; AURALITH_SUITES=0 skips them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
AURALITH_WERROR="${AURALITH_WERROR:-ON}" bash scripts/build.sh
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
# The layout and checks of what the last commit changed (AURALITH_LINT_BASE
# names another base; AURALITH_LINT=0 skips it). A finding fails the run at
# the end, after the tests have run.
LINT_FAILED=0
if [ "${AURALITH_LINT:-1}" != 0 ]; then
  bash scripts/lint.sh || LINT_FAILED=1
fi
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"

EXTRA_SUITES=(
  scripts/test-web.sh
  scripts/test-windows.sh
  tests/wayland/wayland_e2e.sh
)
SUITE_PIDS=()
SUITE_NAMES=()
if [ "${AURALITH_SUITES:-1}" != 0 ] && [ ${#EXTRA_SUITES[@]} -gt 0 ]; then
  mkdir -p "$BUILD_DIR/suites"
  for suite in "${EXTRA_SUITES[@]}"; do
    name="$(basename "$suite" .sh)"
    echo "test: $name runs in the background (log $BUILD_DIR/suites/$name.log)"
    bash "$suite" >"$BUILD_DIR/suites/$name.log" 2>&1 </dev/null &
    SUITE_PIDS+=("$!")
    SUITE_NAMES+=("$name")
  done
fi

finish_suites() {
  local failed=0 i
  for i in "${!SUITE_PIDS[@]}"; do
    if wait "${SUITE_PIDS[$i]}"; then
      echo "=== ${SUITE_NAMES[$i]}: passed"
      tail -n 5 "$BUILD_DIR/suites/${SUITE_NAMES[$i]}.log"
    else
      echo "=== ${SUITE_NAMES[$i]}: FAILED"
      cat "$BUILD_DIR/suites/${SUITE_NAMES[$i]}.log"
      failed=1
    fi
  done
  return $failed
}

if [ "${AURALITH_SANITIZE:-1}" != 0 ]; then
  SANITIZE_DIR=build-sanitize
  if [ ! -f "$SANITIZE_DIR/build.ninja" ]; then
    cmake --preset sanitize >/dev/null
  fi
  cmake --build "$SANITIZE_DIR" -j "$(nproc)"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
  ASAN_BASE="strict_string_checks=1:detect_stack_use_after_return=1"
  # The tests on a display server run the real program, whose display libraries
  # keep a few hundred bytes to the end that the fast unwinder cannot pin on
  # them: those run without the leak check, everything else with it.
  SDL_TESTS="$SANITIZE_DIR/tests/auralith_sdl_tests"
  if [ -x "$SDL_TESTS" ]; then
    SDL_SUITES="^($("$SDL_TESTS" --gtest_list_tests | grep '^[^ ].*\.$' | sed 's/\.$//' | paste -sd'|'))\\."
    ASAN_OPTIONS="$ASAN_BASE:detect_leaks=1" ctest --test-dir "$SANITIZE_DIR" --output-on-failure -j "$(nproc)" -E "$SDL_SUITES" "$@"
    ASAN_OPTIONS="$ASAN_BASE:detect_leaks=0" ctest --test-dir "$SANITIZE_DIR" --output-on-failure -j "$(nproc)" -R "$SDL_SUITES" "$@"
  else
    ASAN_OPTIONS="$ASAN_BASE:detect_leaks=1" ctest --test-dir "$SANITIZE_DIR" --output-on-failure -j "$(nproc)" "$@"
  fi
fi

finish_suites
if [ "$LINT_FAILED" != 0 ]; then
  echo "test: scripts/lint.sh found something (see above)"
  exit 1
fi
