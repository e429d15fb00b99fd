#!/usr/bin/env bash
# Whole-program cost on a private Xvfb at 1920x1080x24: the saver (`auralith
# /s`) running each module asked for at the fastest speed (SaverSpeed=3),
# and, in the same run and on the same server, continuously animating
# XScreenSaver hacks drawing on the root window, each measured before and
# after the saver's runs (their mean is the baseline). Each run lasts the same
# time under GNU time (user + system CPU of the process and every child it
# waited for, wall time, largest resident set) and ends with SIGTERM, the
# saver's orderly end. The server's own CPU time over each run is read from
# /proc, since drawing work can move from the client into the server.
#
#   bench/whole_program.sh [seconds-each]      (default 30)
#
# WHOLE_PROGRAM_MODULES: module numbers (0..11) or "all" (default 11,
# Luminarium); WHOLE_PROGRAM_HACK: one hack or several, space-separated
# (default cwaves); WHOLE_PROGRAM_HOSTED=1 also runs hosted mode
# (`auralith --window-id <root>`, the same module) after each saver run, as a
# screen-saver host would start it; AURALITH_BUILD_DIR picks the build
# (default build/, configured Release when new); AURALITH_PRESENTATION (cpu,
# gpu) and AURALITH_CONVERSION_THREADS, when set, are passed to the saver. Needs scripts/setup-bench.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

RUN_SECONDS="${1:-30}"
GEOMETRY=1920x1080x24
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
HACKS="${WHOLE_PROGRAM_HACK:-cwaves}"
MODULES="${WHOLE_PROGRAM_MODULES:-11}"
[ "$MODULES" = all ] && MODULES="0 1 2 3 4 5 6 7 8 9 10 11"
HOSTED="${WHOLE_PROGRAM_HOSTED:-0}"
SAVER="$BUILD_DIR/src/auralith"
MODULE_NAMES=("Alien Machine" "Moonscape" "Robot Dreams" "Neutron Star" "Electric Pizza" "Robot Nightmare"
  "Warped" "Cosmic Cage" "Ringworld" "Pulsar" "Planetary Gears" "Luminarium")

hack_tools=()
for hack in $HACKS; do hack_tools+=("/usr/libexec/xscreensaver/$hack"); done
for tool in Xvfb timeout /usr/bin/time "${hack_tools[@]}"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "whole_program: $tool is missing; run scripts/setup-bench.sh" >&2
    exit 1
  fi
done

# shellcheck source=bench/private_xvfb.sh
. bench/private_xvfb.sh
bench_build_saver whole-program "$BUILD_DIR"
bench_start_xvfb whole-program "$GEOMETRY"

# A home of its own: CONTROL.INI for the saver, nothing of the user's.
mkdir -p "$WORK/home/.config/auralith" "$WORK/runtime"
chmod 700 "$WORK/runtime"
write_settings() {
  printf '[Screen Saver.Auralith]\r\nSaverModule=%s\r\nSaverMetals=7\r\nSaverSpeed=3\r\n' "$1" \
    >"$WORK/home/.config/auralith/CONTROL.INI"
}
ROOT_ID="$(DISPLAY="$DISPLAY_NAME" xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')"

CLK_TCK="$(getconf CLK_TCK)"
# utime + stime of the server so far, in clock ticks (fields 14 and 15).
server_ticks() { sed 's/^.*) //' "/proc/$XVFB_PID/stat" | awk '{ print $12 + $13 }'; }

# measure NAME COMMAND...: runs COMMAND for RUN_SECONDS, then SIGTERM; leaves
# "user sys wall maxrss_kib status server_ticks" in $WORK/NAME.
measure() {
  local name="$1"
  shift
  local before after status=0
  sleep 1  # the server settles between runs
  before="$(server_ticks)"
  env -i PATH="$PATH" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" DISPLAY="$DISPLAY_NAME" \
    SDL_VIDEODRIVER=x11 ${AURALITH_PRESENTATION:+AURALITH_PRESENTATION="$AURALITH_PRESENTATION"} \
    ${AURALITH_CONVERSION_THREADS:+AURALITH_CONVERSION_THREADS="$AURALITH_CONVERSION_THREADS"} \
    /usr/bin/time -f '%U %S %e %M %x' -o "$WORK/$name.time" \
    timeout --preserve-status -s TERM -k 10 "$RUN_SECONDS" "$@" >"$WORK/$name.log" 2>&1 || status=$?
  after="$(server_ticks)"
  # GNU time puts a "terminated by signal" line first when the command was killed.
  echo "$(tail -n1 "$WORK/$name.time") $status $((after - before))" >"$WORK/$name"
}

for hack in $HACKS; do measure "hack-$hack-1" "/usr/libexec/xscreensaver/$hack" --root; done
failed=0
for m in $MODULES; do
  write_settings "$m"
  measure "saver-$m" "$SAVER" /s
  [ "$(awk '{ print $6 }' "$WORK/saver-$m")" = 0 ] || failed=1
  if [ "$HOSTED" = 1 ]; then
    measure "hosted-$m" "$SAVER" --window-id "$ROOT_ID" --module "$m" --metals 7 --speed 3
    [ "$(awk '{ print $6 }' "$WORK/hosted-$m")" = 0 ] || failed=1
  fi
done
for hack in $HACKS; do measure "hack-$hack-2" "/usr/libexec/xscreensaver/$hack" --root; done

echo "Whole program on Xvfb $GEOMETRY, ${RUN_SECONDS} s each, $(nproc) cores, $(uname -r)"
echo "saver: $SAVER /s at SaverSpeed=3, SaverMetals=7, presentation ${AURALITH_PRESENTATION:-automatic}"
[ "$HOSTED" = 1 ] && echo "hosted: $SAVER --window-id <root> --module N --metals 7 --speed 3"
echo "hacks: $HACKS (--root, defaults), each run before and after the saver's runs"
echo
# rate FILE: "(process CPU)/wall (X CPU)/wall (process + X)/wall max_rss_mib"
rate() {
  awk -v tck="$CLK_TCK" '{ cpu = $1 + $2; x = $7 / tck; printf "%.3f %.3f %.3f %.1f\n", cpu / $3, x / $3, (cpu + x) / $3, $4 / 1024 }' "$1"
}
printf '%-22s %9s %9s %11s %8s\n' "program" "CPU/wall" "X/wall" "(CPU+X)/wall" "RSS MiB"
declare -A base
for hack in $HACKS; do
  read -r c1 x1 t1 r1 < <(rate "$WORK/hack-$hack-1")
  read -r c2 x2 t2 r2 < <(rate "$WORK/hack-$hack-2")
  printf '%-22s %9s %9s %11s %8s\n' "$hack (before)" "$c1" "$x1" "$t1" "$r1"
  printf '%-22s %9s %9s %11s %8s\n' "$hack (after)" "$c2" "$x2" "$t2" "$r2"
  base[$hack]="$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.4f", (a + b) / 2 }')"
done
echo
header="$(printf '%-3s %-16s %9s %9s %11s' "#" "module" "CPU/wall" "X/wall" "(CPU+X)/wall")"
for hack in $HACKS; do header+="$(printf ' %14s' "/ $hack")"; done
[ "$HOSTED" = 1 ] && header+="$(printf ' %12s %14s' "hosted" "hosted/saver")"
echo "$header"
for m in $MODULES; do
  read -r c x t r < <(rate "$WORK/saver-$m")
  line="$(printf '%-3s %-16s %9s %9s %11s' "$m" "${MODULE_NAMES[$m]}" "$c" "$x" "$t")"
  for hack in $HACKS; do line+="$(awk -v a="$t" -v b="${base[$hack]}" 'BEGIN { printf " %14.2f", a / b }')"; done
  if [ "$HOSTED" = 1 ]; then
    read -r hc hx ht hr < <(rate "$WORK/hosted-$m")
    line+="$(awk -v a="$ht" -v b="$t" 'BEGIN { printf " %12.3f %14.2f", a, a / b }')"
  fi
  echo "$line"
done

if [ "$failed" != 0 ]; then
  for f in "$WORK"/saver-* "$WORK"/hosted-*; do
    case "$f" in *.log | *.time) continue ;; esac
    status="$(awk '{ print $6 }' "$f")"
    if [ "$status" != 0 ]; then
      echo "whole_program: $(basename "$f") ended with status $status, not 0:" >&2
      cat "$f.log" >&2
    fi
  done
  exit 1
fi
