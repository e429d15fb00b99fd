#!/usr/bin/env bash
# Input to exit on a private Xvfb at 1920x1080x24: the saver (`auralith /s`)
# runs a module at a speed; one pointer movement is noted, the second ends it.
# Each figure is the time from the second movement being on the server (xdotool
# has returned) to the process being reaped, in milliseconds; the median and
# the range over the runs.
#
#   bench/exit_latency.sh [runs]      (default 10)
#
# EXIT_LATENCY_MODULES: module numbers (default "11 3", Luminarium and
# Neutron Star); EXIT_LATENCY_SPEEDS (default "3 0"); AURALITH_BUILD_DIR picks
# the build (default build/, configured Release when new);
# AURALITH_BASELINE_BUILD_DIR, when set, is a second build measured in the same
# run, turn about with the first. Needs Xvfb and xdotool (scripts/setup.sh --tests).
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS="${1:-10}"
GEOMETRY=1920x1080x24
MODULES="${EXIT_LATENCY_MODULES:-11 3}"
SPEEDS="${EXIT_LATENCY_SPEEDS:-3 0}"
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
BASELINE_DIR="${AURALITH_BASELINE_BUILD_DIR:-}"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "exit_latency: $tool is missing; run scripts/setup.sh --tests" >&2
    exit 1
  fi
done
builds=("$BUILD_DIR")
[ -n "$BASELINE_DIR" ] && builds+=("$BASELINE_DIR")
# shellcheck source=bench/private_xvfb.sh
. bench/private_xvfb.sh
for b in "${builds[@]}"; do bench_build_saver exit-latency "$b"; done
bench_start_xvfb exit-latency "$GEOMETRY"
mkdir -p "$WORK/home/.config/auralith" "$WORK/runtime"
chmod 700 "$WORK/runtime"

now_micros() { echo "${EPOCHREALTIME/./}"; }

# one BUILD MODULE SPEED: the latency of one run in microseconds on stdout.
one() {
  local saver="$1/src/auralith" pid t0 t1 status=0
  printf '[Screen Saver.Auralith]\r\nSaverModule=%s\r\nSaverMetals=7\r\nSaverSpeed=%s\r\n' "$2" "$3" \
    >"$WORK/home/.config/auralith/CONTROL.INI"
  env -i PATH="$PATH" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" DISPLAY="$DISPLAY_NAME" \
    SDL_VIDEODRIVER=x11 "$saver" /s >"$WORK/saver.log" 2>&1 &
  pid=$!
  # The module is running by then; the first movement is noted, and two
  # slowest passes later the second one comes.
  sleep 3
  DISPLAY="$DISPLAY_NAME" xdotool mousemove 100 100
  sleep 0.8
  DISPLAY="$DISPLAY_NAME" xdotool mousemove 300 300
  t0="$(now_micros)"
  wait "$pid" || status=$?
  t1="$(now_micros)"
  if [ "$status" != 0 ]; then
    echo "exit_latency: the saver ended with status $status:" >&2
    cat "$WORK/saver.log" >&2
    exit 1
  fi
  echo $((t1 - t0))
}

# summary MICROS...: "median min-max" in milliseconds.
summary() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 / 1000 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f (%.1f-%.1f)", m, v[1], v[NR] }'
}

echo "Input to exit on Xvfb $GEOMETRY, $RUNS runs each, $(nproc) cores, $(uname -r)"
echo "from the second pointer movement on the server to the saver reaped, ms: median (range)"
header="$(printf '%-8s %-6s' module speed)"
for b in "${builds[@]}"; do header+="$(printf ' %28s' "$b")"; done
echo "$header"
for m in $MODULES; do
  for s in $SPEEDS; do
    declare -A got=()
    for _ in $(seq "$RUNS"); do
      for b in "${builds[@]}"; do got[$b]+="$(one "$b" "$m" "$s") "; done
    done
    line="$(printf '%-8s %-6s' "$m" "$s")"
    # shellcheck disable=SC2086
    for b in "${builds[@]}"; do line+="$(printf ' %28s' "$(summary ${got[$b]})")"; done
    echo "$line"
    unset got
  done
done
