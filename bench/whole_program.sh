#!/usr/bin/env bash
# Whole-program cost on a private Xvfb at 1920x1080x24: the saver running
# Luminarium (SaverModule=11) at the fastest speed (SaverSpeed=3), then, in
# the same run and on the same server, a continuously animating XScreenSaver
# hack drawing on the root window. Each runs for the same time under GNU time
# (user + system CPU of the process and every child it waited for, wall time,
# largest resident set) and ends with SIGTERM, the saver's orderly end. The
# server's own CPU time over each run is read from /proc, since drawing work
# can move from the client into the server.
#
#   bench/whole_program.sh [seconds-each]      (default 30)
#
# AURALITH_BUILD_DIR picks the build (default build/, configured Release when
# new); WHOLE_PROGRAM_HACK picks the hack (default cwaves);
# AURALITH_PRESENTATION (cpu, gpu), when set, is passed to the saver.
# Needs scripts/setup-bench.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

RUN_SECONDS="${1:-30}"
GEOMETRY=1920x1080x24
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
HACK="${WHOLE_PROGRAM_HACK:-cwaves}"
HACK_PATH="/usr/libexec/xscreensaver/$HACK"
SAVER="$BUILD_DIR/src/auralith"

for tool in Xvfb timeout /usr/bin/time "$HACK_PATH"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "whole_program: $tool is missing; run scripts/setup-bench.sh" >&2
    exit 1
  fi
done

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")"
if [ "$build_type" != "Release" ]; then
  echo "whole_program: warning: $BUILD_DIR is a '${build_type:-default}' build, not Release" >&2
fi
if ! cmake --build "$BUILD_DIR" --target auralith >"${TMPDIR:-/tmp}/auralith-whole-program-build.log" 2>&1; then
  cat "${TMPDIR:-/tmp}/auralith-whole-program-build.log" >&2
  exit 1
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/auralith-whole-program-XXXXXX")"
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# The server picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 "$GEOMETRY" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.1
done
if [ ! -s "$WORK/display" ]; then
  echo "whole_program: Xvfb did not start:" >&2
  cat "$WORK/xvfb.log" >&2
  exit 1
fi
DISPLAY_NAME=":$(head -n1 "$WORK/display")"

# A home of its own: CONTROL.INI for the saver, nothing of the user's.
mkdir -p "$WORK/home/.config/auralith" "$WORK/runtime"
chmod 700 "$WORK/runtime"
printf '[Screen Saver.Auralith]\r\nSaverModule=11\r\nSaverMetals=7\r\nSaverSpeed=3\r\n' \
  >"$WORK/home/.config/auralith/CONTROL.INI"

CLK_TCK="$(getconf CLK_TCK)"
# utime + stime of the server so far, in clock ticks (fields 14 and 15).
server_ticks() { sed 's/^.*) //' "/proc/$XVFB_PID/stat" | awk '{ print $12 + $13 }'; }

# measure NAME COMMAND...: runs COMMAND for RUN_SECONDS, then SIGTERM; leaves
# "user sys wall maxrss_kib status server_ticks" in $WORK/NAME.
measure() {
  local name="$1"
  shift
  local before after status=0
  before="$(server_ticks)"
  env -i PATH="$PATH" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" DISPLAY="$DISPLAY_NAME" \
    SDL_VIDEODRIVER=x11 ${AURALITH_PRESENTATION:+AURALITH_PRESENTATION="$AURALITH_PRESENTATION"} \
    /usr/bin/time -f '%U %S %e %M %x' -o "$WORK/$name.time" \
    timeout --preserve-status -s TERM -k 10 "$RUN_SECONDS" "$@" >"$WORK/$name.log" 2>&1 || status=$?
  after="$(server_ticks)"
  # GNU time puts a "terminated by signal" line first when the command was killed.
  echo "$(tail -n1 "$WORK/$name.time") $status $((after - before))" >"$WORK/$name"
}

# Let the server settle before the first run.
sleep 1
measure saver "$SAVER" /s
saver_status="$(awk '{ print $6 }' "$WORK/saver")"
sleep 1
measure hack "$HACK_PATH" --root

echo "Whole program on Xvfb $GEOMETRY, ${RUN_SECONDS} s each, $(nproc) cores, $(uname -r)"
echo "saver: $SAVER /s, Luminarium at SaverSpeed=3, presentation ${AURALITH_PRESENTATION:-automatic}; exit status $saver_status"
echo "hack:  $HACK_PATH --root (defaults)"
echo
awk -v tck="$CLK_TCK" -v hack="$HACK" '
  function row(label, f,   cpu, xcpu) {
    cpu = f[1] + f[2]; xcpu = f[7] / tck
    printf "%-12s %7.2f %7.2f %7.2f %9.3f %9.1f %8.2f %9.3f %11.3f\n", label, f[3], f[1], f[2], cpu / f[3],
           f[4] / 1024, xcpu, xcpu / f[3], (cpu + xcpu) / f[3]
    procRate[label] = cpu / f[3]; allRate[label] = (cpu + xcpu) / f[3]
  }
  FNR == 1 && NR == 1 { split($0, s); next }
  FNR == 1 { split($0, h) }
  END {
    printf "%-12s %7s %7s %7s %9s %9s %8s %9s %11s\n", "program", "wall s", "user s", "sys s", "CPU/wall",
           "RSS MiB", "X CPU s", "X/wall", "(CPU+X)/wall"
    row("auralith", s); row(hack, h)
    printf "\nratio auralith / %s: process %.2f, process + X server %.2f\n", hack,
           procRate["auralith"] / procRate[hack], allRate["auralith"] / allRate[hack]
  }' "$WORK/saver" "$WORK/hack"

if [ "$saver_status" != 0 ]; then
  echo "whole_program: the saver ended with status $saver_status, not 0:" >&2
  cat "$WORK/saver.log" >&2
  exit 1
fi
