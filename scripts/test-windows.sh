#!/usr/bin/env bash
# The Windows screen saver's suite: cross-builds auralith.scr and the headless
# test suite (scripts/build-windows.sh --tests), runs that suite under Wine,
# then the .scr itself under Wine on a private Xvfb:
#   /c    the setup dialog shows with the same pixels as on Linux, and a click
#         on a module and OK write CONTROL.INI in %APPDATA%\Auralith
#   /s    covers the screen with a moving picture; the mouse ends it (status 0)
#   /S    a key ends it; a second copy meanwhile ends at once
#   a close request from outside (taskkill) ends it with status 0
#   with a password, the prompt and its message work as on Linux
#   /p    draws in a child of a window made for it, follows its size, ends with it
# One Wine prefix for the whole run, made fresh and removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
OUT="${AURALITH_WINDOWS_BUILD_DIR:-build-windows}"

bash scripts/setup.sh g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool x11-utils imagemagick
bash scripts/build-windows.sh --tests

WORK="$(mktemp -d "${TMPDIR:-/tmp}/auralith-wine-XXXXXX")"
XVFB_PID=""
cleanup() {
  set +e
  WINEPREFIX="$WORK/prefix" wineserver -k 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all
# No .NET or Gecko in the prefix: a first start takes seconds rather than a minute.
export WINEDLLOVERRIDES="mscoree,mshtml="
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "ok: $*"; }

# The display first, so that Wine's desktop process starts on it.
exec 5>"$WORK/display"
Xvfb -displayfd 5 -screen 0 800x600x24 -br -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"
wineboot -i >/dev/null 2>&1
# No window manager on this display: Wine is told so, or it waits for one
# (two seconds) each time a window it handed over is hidden.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver -w

SCR="$ROOT/$OUT/auralith.scr"
APPDATA_DIR="$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')"
INI="$(winepath -u "$APPDATA_DIR\\Auralith\\CONTROL.INI" 2>/dev/null)"
echo "settings file: $APPDATA_DIR\\Auralith\\CONTROL.INI ($INI)"

# --- The headless suite. The font-fallback case needs a second font file on
# disk; the baked build carries its one face per style inside the program.
mkdir -p "$WORK/shots"
if AURALITH_SCREENSHOT_DIR="$(winepath -w "$WORK/shots")" \
  wine "$ROOT/$OUT/auralith_tests.exe" --gtest_brief=1 \
  --gtest_filter=-FontLibraryFiles.FallsBackToTheNextCandidate >"$WORK/tests.log" 2>&1; then
  pass "headless suite: $(grep -o '[0-9]* tests from [0-9]* test suites ran' "$WORK/tests.log")"
else
  cat "$WORK/tests.log"
  fail "headless suite under Wine"
fi
if [ "$(compare -metric AE "$WORK/shots/colour-notice.png" docs/dialogs/colour-notice.png null: 2>&1)" = 0 ]; then
  pass "colour notice: same pixels as the Linux build's"
else
  fail "colour notice differs from docs/dialogs/colour-notice.png"
fi

# Waits up to $2 seconds for process $1 to end; its status in STATUS.
wait_end() {
  local pid=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      STATUS=0
      wait "$pid" || STATUS=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# The id of a window of $1's title, waited for up to $2 seconds.
find_window() {
  local id
  for _ in $(seq $(($2 * 10))); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
stop() { kill "$1" 2>/dev/null || true; wineserver -k 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# --- /c: the setup dialog, a module, OK.
rm -f "$INI"
wine "$SCR" /c >"$WORK/setup.log" 2>&1 &
PID=$!
if WIN="$(find_window "^Auralith$" 30)"; then
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  # The dialog itself (the desktop around it is the X server's, not ours),
  # against the Linux build's picture of it on a screen of the same size.
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$WORK/setup.png"
  convert docs/setup/setup-dialog.png -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$WORK/setup-linux.png"
  if [ "$(compare -metric AE "$WORK/setup.png" "$WORK/setup-linux.png" null: 2>&1)" = 0 ]; then
    pass "/c: the setup dialog has the same pixels as on Linux"
  else
    fail "/c: the setup dialog differs from docs/setup/setup-dialog.png (kept as $OUT/setup-under-wine.png)"
    cp "$WORK/setup.png" "$ROOT/$OUT/setup-under-wine.png"
  fi
  # Neutron Star (the fourth module button), then OK, at their places in the
  # dialog as laid out for an 800 x 600 screen.
  xdotool mousemove $((X + 155)) $((Y + 185)) click 1
  sleep 0.5
  xdotool mousemove $((X + 66)) $((Y + 495)) click 1
  if wait_end "$PID" 15 && [ "$STATUS" = 0 ] && grep -q "^SaverModule=3" "$INI" 2>/dev/null; then
    pass "/c: a module and OK wrote $(tr -d '\r' <"$INI" | paste -sd' ')"
  else
    fail "/c: CONTROL.INI not written as expected: $(cat "$INI" 2>/dev/null)"
    stop "$PID"
  fi
else
  fail "/c: no setup window"; cat "$WORK/setup.log"; stop "$PID"
fi

# Two screenshots of the saver a second apart: covered, moving, not blank.
# On a loaded machine Wine may take a while to start drawing: a few tries.
check_saver_shows() {
  local moved colours try
  for try in 1 2 3 4 5; do
    import -window root "$WORK/s1.png"
    sleep 1
    import -window root "$WORK/s2.png"
    moved="$(compare -metric AE "$WORK/s1.png" "$WORK/s2.png" null: 2>&1 || true)"
    colours="$(convert "$WORK/s2.png" -format %k info:)"
    if [ "$moved" != 0 ] && [ "$colours" -gt 2 ]; then return 0; fi
  done
  echo "saver shot: $moved pixels changed, $colours colours" >&2
  return 1
}

# --- /s: covers the screen, ends on movement.
wine "$SCR" /s >"$WORK/saver.log" 2>&1 &
PID=$!
if WIN="$(find_window "^Auralith$" 30)" && sleep 2 && check_saver_shows; then
  pass "/s: the screen shows a moving picture"
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  if [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,800,600" ]; then pass "/s: its window covers the whole screen"; else fail "/s: its window is ${WIDTH}x${HEIGHT}+${X}+${Y}"; fi
  xdotool mousemove 100 100; sleep 0.3; xdotool mousemove 400 300
  if wait_end "$PID" 10 && [ "$STATUS" = 0 ]; then pass "/s: the mouse ended it (status 0)"; else fail "/s: still running or status ${STATUS:-?} after the mouse moved"; stop "$PID"; fi
else
  fail "/s: no moving picture"; cat "$WORK/saver.log"; stop "$PID"
fi

# --- /S: a key ends it; a second copy ends at once.
wine "$SCR" /S >"$WORK/saver2.log" 2>&1 &
PID=$!
if find_window "Auralith" 30 >/dev/null && sleep 2; then
  if timeout 20 wine "$SCR" /s >/dev/null 2>&1; then pass "/s again: a second copy ended at once with status 0"; else fail "/s again: the second copy did not end at once"; fi
  kill -0 "$PID" 2>/dev/null || fail "/S: the first copy ended with the second"
  xdotool key x
  if wait_end "$PID" 10 && [ "$STATUS" = 0 ]; then pass "/S: a key ended it (status 0)"; else fail "/S: still running or status ${STATUS:-?} after a key"; stop "$PID"; fi
else
  fail "/S: no saver window"; stop "$PID"
fi

# --- Closed from outside: taskkill without /f asks its windows to close.
wine "$SCR" /s >"$WORK/saver3.log" 2>&1 &
PID=$!
if find_window "^Auralith$" 30 >/dev/null && sleep 2; then
  wine taskkill /im auralith.scr >/dev/null 2>&1 || true
  if wait_end "$PID" 10 && [ "$STATUS" = 0 ]; then pass "taskkill: a close request ended the saver (status 0)"; else fail "taskkill: still running or status ${STATUS:-?}"; stop "$PID"; fi
else
  fail "taskkill: no saver window"; stop "$PID"
fi

# Waits up to $2 seconds until $1 windows of ours show.
windows_shown() {
  for _ in $(seq $(($2 * 10))); do
    [ "$(xdotool search --onlyvisible --name '^Auralith$' 2>/dev/null | wc -l)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# --- The password: a click opens the prompt, a wrong password the message,
# and the right one in another letter case ends the saver ("abc" is stored as kiC).
printf '[Screen Saver.Auralith]\r\nSaverModule=3\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=kiC\r\n' >"$INI"
wine "$SCR" /s >"$WORK/password.log" 2>&1 &
PID=$!
if windows_shown 1 30 && sleep 1 && xdotool mousemove 300 300 click 1 && windows_shown 2 10; then
  xdotool type --delay 30 wrong; xdotool key Return
  if windows_shown 3 10; then pass "password: a wrong one shows the message"; else fail "password: no message for a wrong one"; fi
  xdotool key Return
  if windows_shown 1 10 && kill -0 "$PID" 2>/dev/null; then pass "password: the saver goes on after it"; else fail "password: prompt or message still open, or the saver ended"; fi
  xdotool mousemove 250 250 click 1
  if windows_shown 2 10; then
    xdotool type --delay 30 AbC; xdotool key Return
    if wait_end "$PID" 10 && [ "$STATUS" = 0 ]; then pass "password: the right one ended the saver (status 0)"; else fail "password: still running or status ${STATUS:-?} after the right one"; stop "$PID"; fi
  else
    fail "password: no fresh prompt"; stop "$PID"
  fi
else
  fail "password: a click opened no prompt"; cat "$WORK/password.log"; stop "$PID"
fi
rm -f "$INI"

# --- /p: the preview in a window of another program.
if PREVIEW="$(timeout 60 wine "$ROOT/$OUT/auralith-preview-host.exe" "$(winepath -w "$SCR")" 2>&1)"; then
  pass "/p: $(echo "$PREVIEW" | tr -d '\r' | paste -sd' ')"
else
  fail "/p: $PREVIEW"
fi

if [ "$FAILURES" -gt 0 ]; then
  echo "test-windows: $FAILURES failed"
  exit 1
fi
echo "test-windows: all passed"
