# Sourced by the whole-program benchmarks: the Release build of the saver, a
# work folder removed at exit and a private Xvfb on a display number the
# server picks itself.
#
#   bench_build_saver NAME BUILD_DIR    builds `auralith` there (configured
#                                       Release when new); exits on failure
#   bench_start_xvfb NAME GEOMETRY      sets WORK, XVFB_PID and DISPLAY_NAME
#
# NAME prefixes every message and the work folder's name.

bench_build_saver() {
  local name="$1" dir="$2" build_type log
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt")"
  if [ "$build_type" != "Release" ]; then
    echo "$name: warning: $dir is a '${build_type:-default}' build, not Release" >&2
  fi
  log="${TMPDIR:-/tmp}/auralith-$name-build.log"
  if ! cmake --build "$dir" --target auralith >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
}

WORK=""
XVFB_PID=""
bench_cleanup() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  [ -n "$WORK" ] && rm -rf "$WORK"
}

bench_start_xvfb() {
  local name="$1" geometry="$2"
  WORK="$(mktemp -d "${TMPDIR:-/tmp}/auralith-$name-XXXXXX")"
  trap bench_cleanup EXIT
  # The server picks a free display number itself and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$WORK/display" ]; then
    echo "$name: Xvfb did not start:" >&2
    cat "$WORK/xvfb.log" >&2
    exit 1
  fi
  DISPLAY_NAME=":$(head -n1 "$WORK/display")"
}
