#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) into build-fuzz/ and runs each for a
# bounded time, all at once: ./scripts/fuzz.sh [seconds per target, default 60] [target...]
# Seeds come from fuzz/corpus/<target>/ (read only); what the run learns goes to
# build-fuzz/corpus/<target>/, crashes to build-fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-60}"
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then TARGETS=(profile_fuzz digits_fuzz password_fuzz); fi

bash scripts/setup-fuzz.sh
BUILD_DIR=build-fuzz
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build "$BUILD_DIR" --target "${TARGETS[@]}"

pids=()
for t in "${TARGETS[@]}"; do
  mkdir -p "$BUILD_DIR/corpus/$t" "$BUILD_DIR/crashes/$t"
  "$BUILD_DIR/fuzz/$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$BUILD_DIR/crashes/$t/" -print_final_stats=1 \
    "$BUILD_DIR/corpus/$t" "fuzz/corpus/$t" >"$BUILD_DIR/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!TARGETS[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${TARGETS[$i]}: clean, $(grep -a 'stat::number_of_executed_units' "$BUILD_DIR/${TARGETS[$i]}.log" | tail -1 | grep -o '[0-9]*$') runs in ${SECONDS_PER_TARGET} s"
  else
    echo "fuzz: ${TARGETS[$i]}: FAILED, see $BUILD_DIR/${TARGETS[$i]}.log and $BUILD_DIR/crashes/${TARGETS[$i]}/" >&2
    status=1
  fi
done
exit $status
