#!/usr/bin/env bash
# Runs clang-format and clang-tidy on what changed since a base commit: the
# layout of the changed lines (.clang-format) and the checks of .clang-tidy on
# the changed lines of the program's changed sources (src/, tools/), against the compile commands of a
# build. Usage: scripts/lint.sh [BASE]; BASE defaults to $AURALITH_LINT_BASE,
# else the commit before HEAD. AURALITH_BUILD_DIR names the build (build/).
# Exits non-zero when either tool finds something; says so and exits 0 when a
# tool is missing, so a machine without them still runs everything else.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
BASE="${1:-${AURALITH_LINT_BASE:-HEAD~1}}"

if ! git rev-parse --verify --quiet "$BASE^{commit}" >/dev/null; then
  echo "lint: no base commit $BASE; nothing to compare against"
  exit 0
fi
mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$BASE" -- \
  'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp')
if [ ${#changed[@]} -eq 0 ]; then
  echo "lint: no C++ file changed since $BASE"
  exit 0
fi
status=0

if command -v git-clang-format >/dev/null 2>&1 && command -v clang-format >/dev/null 2>&1; then
  # Only the changed lines: the rest of a file keeps its layout until it is touched.
  layout="$(git clang-format --diff "$BASE" -- "${changed[@]}" 2>&1 || true)"
  case "$layout" in
    "" | "no modified files to format" | "clang-format did not modify any files")
      echo "lint: clang-format: the changed lines are laid out as .clang-format says" ;;
    *)
      echo "lint: clang-format would change these lines (git clang-format $BASE applies it):"
      echo "$layout"
      status=1 ;;
  esac
else
  echo "lint: clang-format is not installed; layout not checked"
fi

TIDY_DIFF="$(command -v clang-tidy-diff || command -v clang-tidy-diff-14.py || true)"
if [ -n "$TIDY_DIFF" ] && command -v clang-tidy >/dev/null 2>&1; then
  if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
    echo "lint: $BUILD_DIR/compile_commands.json is missing; build first"
    exit 1
  fi
  # The program's sources only (headers are checked through them; the tests'
  # arithmetic on small sizes would drown the findings), as this build compiles them.
  sources=()
  for f in "${changed[@]}"; do
    case "$f" in src/*.cpp | tools/*.cpp) grep -q "\"file\": \"$PWD/$f\"" "$BUILD_DIR/compile_commands.json" && sources+=("$f") ;; esac
  done
  if [ ${#sources[@]} -eq 0 ]; then
    echo "lint: clang-tidy: no changed source is compiled in $BUILD_DIR"
  elif findings="$(git diff -U0 "$BASE" -- "${sources[@]}" |
                   "$TIDY_DIFF" -p1 -path "$BUILD_DIR" -quiet -j "$(nproc)" 2>/dev/null)" &&
       ! grep -q ": \(warning\|error\):" <<<"$findings"; then
    echo "lint: clang-tidy: no finding on the changed lines of ${#sources[@]} source(s)"
  else
    echo "lint: clang-tidy findings on the changed lines:"
    grep -A3 ": \(warning\|error\):" <<<"$findings" || echo "$findings"
    status=1
  fi
else
  echo "lint: clang-tidy is not installed; checks not run"
fi
exit $status
