#!/usr/bin/env bash
# Soaks the drawing modules under AddressSanitizer + UndefinedBehaviorSanitizer:
# every module x speed x metal mask x screen size for a number of virtual seconds,
# through the sanitizer build of auralith-render. Any fault ends that run with a
# non-zero status and its report in build-sanitize/soak/<case>.log.
#   scripts/soak.sh [virtual seconds, default 3600]
# Narrow the matrix with SOAK_MODULES, SOAK_SPEEDS, SOAK_METALS, SOAK_SIZES
# (space-separated) and the parallelism with SOAK_JOBS. SOAK_RENDER runs another
# build of the tool (a copy, say, so that rebuilding cannot swap it mid-soak)
# and SOAK_OUT keeps the logs elsewhere, so that soaks can run side by side.
# Every log ends with "ok" and the case's wall time in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_CASE="${1:-3600}"
MODULES="${SOAK_MODULES:-0 1 2 3 4 5 6 7 8 9 10 11 12}"
SPEEDS="${SOAK_SPEEDS:-0 1 2 3}"
METALS="${SOAK_METALS:-0 1 2 3 4 5 6 7 8}"
SIZES="${SOAK_SIZES:-1x1 2x2 3x3 17x5 640x480 1080x1920 7680x4320}"
JOBS="${SOAK_JOBS:-$(nproc)}"

if [ -n "${SOAK_RENDER:-}" ]; then
  RENDER="$SOAK_RENDER"
else
  if [ ! -f build-sanitize/build.ninja ]; then cmake --preset sanitize >/dev/null; fi
  cmake --build build-sanitize --target auralith-render
  RENDER=build-sanitize/tools/auralith-render
fi
OUT="${SOAK_OUT:-build-sanitize/soak}"
rm -rf "$OUT" && mkdir -p "$OUT"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1"
for size in $SIZES; do for module in $MODULES; do for speed in $SPEEDS; do for metals in $METALS; do
  echo "$module $speed $metals $size"
done; done; done; done | RENDER="$RENDER" CASE_SECONDS="$SECONDS_PER_CASE" OUT="$OUT" xargs -P "$JOBS" -L 1 sh -c '
  name="m$1-s$2-c$3-$4"
  start=$(date +%s.%N)
  if "$RENDER" --module "$1" --speed "$2" --metals "$3" --size "$4" --seconds "$CASE_SECONDS" --seed 1 --quiet \
       --out "$OUT/$name.png" >"$OUT/$name.log" 2>&1; then
    rm -f "$OUT/$name.png"; echo "ok $(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $start }")" >>"$OUT/$name.log"
  else echo "soak: FAILED $name (see $OUT/$name.log)"; fi' _ | tee "$OUT/failures.txt"
cases=$(ls "$OUT"/*.log | wc -l)
failed=$(wc -l <"$OUT/failures.txt")
echo "soak: $cases cases of $SECONDS_PER_CASE virtual s, $failed failed"
[ "$failed" -eq 0 ]
