#!/usr/bin/env bash
# The real auralith on a headless sway (two outputs), run as an unprivileged
# user (sway refuses root; as root the suite uses or makes the system user
# auralith-wayland): the saver covers both outputs with moving metal on every
# presentation path and ends on SIGTERM, a key and the pointer; the prompt
# works inside it; the setup dialog floats and writes CONTROL.INI; swayidle
# starts it; and a compositor without a seat (weston) gets one line, status 1.
# Exits non-zero when a check fails. AURALITH_KEEP_SCREENSHOTS=DIR keeps the shots.
set -uo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
for tool in sway swaymsg swayidle grim wtype weston convert; do
  command -v "$tool" >/dev/null || { echo "wayland_e2e: $tool is not installed"; exit 1; }
done
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
fi
cmake --build "$BUILD_DIR" --target auralith auralith-render auralith-virtual-pointer auralith-wayland-fixture >/dev/null || exit 1

WORK="$(mktemp -d /tmp/auralith-wayland-XXXXXX)"
chmod 755 "$WORK"
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Who runs the compositor and the program.
AS=()
if [ "$(id -u)" -eq 0 ]; then
  USER_NAME=auralith-wayland
  if ! getent passwd "$USER_NAME" >/dev/null; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$USER_NAME" || exit 1
  fi
  AS=(setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --clear-groups)
  OWNER="$USER_NAME"
else
  OWNER="$(id -un)"
fi
# The build folder may be out of that user's reach: the binaries go to a folder of their own.
mkdir -p "$WORK/bin" "$WORK/run" "$WORK/shots"
cp "$BUILD_DIR/src/auralith" "$BUILD_DIR/tools/auralith-render" "$BUILD_DIR/tests/auralith-virtual-pointer" "$WORK/bin/"
chmod 755 "$WORK/bin"/*
chown "$OWNER" "$WORK/run" "$WORK/shots"
chmod 700 "$WORK/run"
FIXTURE="$BUILD_DIR/tests/auralith-wayland-fixture"

# Two outputs side by side; a background and title bars in colours the saver never shows.
W1=960 H1=600 W2=640 H2=480
LAYOUT_W=$((W1 + W2)) LAYOUT_H=$H1
cat >"$WORK/sway.conf" <<CONF
output HEADLESS-1 resolution ${W1}x${H1} position 0 0 bg #fe01fd solid_color
output HEADLESS-2 resolution ${W2}x${H2} position ${W1} 0 bg #fe01fd solid_color
client.focused #12fe34 #12fe34 #000000 #12fe34 #12fe34
client.unfocused #12fe34 #12fe34 #000000 #12fe34 #12fe34
client.focused_inactive #12fe34 #12fe34 #000000 #12fe34 #12fe34
# A key binding of the compositor's, to see whether the saver keeps keys from it.
bindsym F12 exec touch $WORK/run/binding-ran
CONF
chmod 644 "$WORK/sway.conf"

failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { local what="$1"; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

BASE_ENV=(PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$WORK/run" HOME="$WORK")
# A sanitizer build (AURALITH_BUILD_DIR=build-sanitize) keeps its options.
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!name:-}" ] && BASE_ENV+=("$name=${!name}")
done
sessionEnv() { echo "${BASE_ENV[@]}" WAYLAND_DISPLAY="$WAYLAND_SOCKET" SWAYSOCK="$SWAYSOCK_PATH"; }
# Runs a command as the session's user in the session.
as_user() { "${AS[@]}" env -i $(sessionEnv) "$@"; }

"${AS[@]}" env -i "${BASE_ENV[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  WLR_HEADLESS_OUTPUTS=2 sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do
  WAYLAND_SOCKET="$(cd "$WORK/run" && ls wayland-* 2>/dev/null | grep -v lock | head -1)"
  SWAYSOCK_PATH="$(ls "$WORK"/run/sway-ipc.*.sock 2>/dev/null | head -1)"
  [ -n "$WAYLAND_SOCKET" ] && [ -n "$SWAYSOCK_PATH" ] && break
  sleep 0.1
done
if [ -z "$WAYLAND_SOCKET" ] || [ -z "$SWAYSOCK_PATH" ]; then
  echo "wayland_e2e: sway did not start:"; cat "$WORK/sway.log"; exit 1
fi
echo "sway runs on $WAYLAND_SOCKET as $OWNER"

# A pointer held for the whole run, as a real seat has one: a client takes a
# device when the seat first offers it, and input sent the moment a device
# appears can come before the client has taken it.
"${AS[@]}" env -i $(sessionEnv) "$WORK/bin/auralith-virtual-pointer" 1 1 hold &
PIDS+=("$!")
# The same for the keyboard, but only while one client runs: SDL 2.26 crashes
# when it starts on a seat whose last keyboard is gone (sway then sends it no
# keymap), so a held keyboard must not outlive the client it was held for.
hold_keys() {
  "${AS[@]}" env -i $(sessionEnv) wtype -s 3600000 -k F24 &
  keys=$!
  sleep 1
}
release_keys() { kill "$keys" 2>/dev/null; wait "$keys" 2>/dev/null; }

# --- helpers on the running session ---
shot() { as_user grim -o "$1" "$WORK/shots/$2.png"; }
colours() { convert "$WORK/shots/$1.png" -format %c histogram:info:-; }
# Read whole before grep: grep -q quitting early would make convert fail (pipefail).
has_colour() { local c; c="$(colours "$1")" && grep -qiE "$2" <<<"$c"; }
lacks_colour() { ! has_colour "$@"; }
size_is() { [ "$(convert "$WORK/shots/$1.png" -format '%wx%h' info:)" = "$2" ]; }
differ() { [ "$(compare -metric AE "$WORK/shots/$1.png" "$WORK/shots/$2.png" null: 2>&1)" != 0 ]; }
# Shoots output $1 into $2 until colour $3 shows (5 s at most).
shot_until() {
  local i
  for i in $(seq 50); do shot "$1" "$2"; has_colour "$2" "$3" && return 0; sleep 0.1; done
  return 1
}
all_black() { [ "$(colours "$1" | wc -l)" -eq 1 ] && has_colour "$1" '#000000'; }
# sway's view of auralith's windows: "type fullscreen_mode border inhibit_idle x y w h" a line.
views() {
  as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == "auralith":
        r = n["rect"]
        print(n["type"], n.get("fullscreen_mode"), n.get("border"), n.get("inhibit_idle"), r["x"], r["y"], r["width"], r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
wait_views() {  # until sway shows auralith's windows (or 10 s)
  local i
  for i in $(seq 100); do [ -n "$(views)" ] && return 0; sleep 0.1; done
  return 1
}
# Ends within 10 s with status $2.
ends_with() {
  local pid="$1" want="$2" i
  for i in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; local got=$?; [ "$got" -eq "$want" ]; return; fi
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  return 1
}
pointer() { as_user "$WORK/bin/auralith-virtual-pointer" "$LAYOUT_W" "$LAYOUT_H" "$@"; }
new_config() {
  rm -rf "$WORK/config"
  mkdir -p "$WORK/config/auralith"
  printf '[Screen Saver.Auralith]\nSaverModule=3\nSaverMetals=7\nSaverSpeed=3\n' >"$WORK/config/auralith/CONTROL.INI"
  chown -R "$OWNER" "$WORK/config"
}
start() {  # auralith ARGS... in the background as $pid, with extra environment in EXTRA
  # A plain command, not a function, so that $pid is auralith itself (setpriv and env exec it).
  "${AS[@]}" env -i $(sessionEnv) XDG_CONFIG_HOME="$WORK/config" ${EXTRA:-} "$WORK/bin/auralith" "$@" \
    >>"$WORK/auralith.log" 2>&1 &
  pid=$!
}

# --- what auralith-render --verbose says ---
verbose="$(as_user "$WORK/bin/auralith-render" --verbose --module 3 --seconds 0.1 --out "$WORK/shots/render.png" 2>&1 >/dev/null)"
echo "$verbose" | grep 'on display'
check "--verbose says what the saver does on Wayland" grep -q "on Wayland ($WAYLAND_SOCKET): the saver asks for full screen on the first of 2 outputs" <<<"$verbose"
check "--verbose says the compositor is kept from idling" grep -q "keeps the compositor from idling" <<<"$verbose"
# Each presentation asked for is the one used (SDL makes every Wayland window an OpenGL one).
for run in "cpu:shows its windows by cpu conversion" "gpu:shows its windows by gpu palette look-up" \
           "auto:shows its windows by cpu conversion (window surface); no GPU path: OpenGL draws on the CPU"; do
  said="$(as_user AURALITH_PRESENTATION="${run%%:*}" "$WORK/bin/auralith-render" --verbose --module 3 --seconds 0.1 \
    --out "$WORK/shots/render.png" 2>&1 >/dev/null)"
  check "AURALITH_PRESENTATION=${run%%:*}: --verbose says it ${run#*:}" grep -qF "${run#*:}" <<<"$said"
done

# The binding runs when nothing holds the keys (else the check below could not fail).
as_user wtype -k F12
for _ in $(seq 30); do [ -e "$WORK/run/binding-ran" ] && break; sleep 0.1; done
check "without the saver, F12 runs sway's binding" test -e "$WORK/run/binding-ran"
rm -f "$WORK/run/binding-ran"

# --- the saver on each presentation path, each way of ending it ---
for run in "cpu term" "gpu key" "auto pointer"; do
  set -- $run
  mode="$1" ending="$2"
  new_config
  EXTRA="AURALITH_PRESENTATION=$mode" start /s
  wait_views
  hold_keys
  sleep 1
  shot HEADLESS-1 "saver-$mode-1"; sleep 0.5; shot HEADLESS-1 "saver-$mode-2"; shot HEADLESS-2 "cover-$mode"
  v="$(views)"
  check "$mode: the saver runs" kill -0 "$pid"
  check "$mode: sway shows it full screen, idle inhibited, and the cover: [$v]" \
    test "$(grep -cE '^[a-z_]+ 1 (none|csd) True' <<<"$v")" -eq 2
  check "$mode: the whole first output, ${W1}x${H1}" size_is "saver-$mode-1" "${W1}x${H1}"
  check "$mode: the metal moves" differ "saver-$mode-1" "saver-$mode-2"
  check "$mode: more than a few colours show" test "$(colours "saver-$mode-1" | wc -l)" -gt 8
  check "$mode: no pixel of sway's background or title bars" lacks_colour "saver-$mode-1" '#FE01FD|#12FE34'
  check "$mode: the other output is black" all_black "cover-$mode"
  if [ "$mode" = cpu ]; then
    as_user wtype -k F12
    sleep 0.5
    check "while the saver runs, the compositor's key bindings get no keys" test ! -e "$WORK/run/binding-ran"
  fi
  case "$ending" in
    term) kill -TERM "$pid" ;;
    key) as_user wtype x ;;
    pointer) pointer 200,200 600,400 ;;
  esac
  check "$mode: ends with status 0 on $ending" ends_with "$pid" 0
  release_keys
  check "$mode: no window of it is left" test -z "$(views)"
done

# --- the prompt inside the protected saver ---
new_config
"$FIXTURE" control-ini "$WORK/config/auralith" secret && chown -R "$OWNER" "$WORK/config"
start /s
wait_views; hold_keys; sleep 0.5
shot HEADLESS-1 protected
check "before the key, no prompt's title bar colour in the picture" lacks_colour protected '#000080'
as_user wtype x
check "the prompt's title bar shows inside the saver" shot_until HEADLESS-1 prompt '#000080'
check "a key opens the prompt; the saver stays" kill -0 "$pid"
check "the saver is still the only window of the output: [$(views)]" test "$(views | grep -cE '^[a-z_]+ 1 (none|csd)')" -eq 2
as_user wtype -s 300 secret -k Return
check "the password ends the saver with status 0" ends_with "$pid" 0
release_keys

# --- the setup dialog: floats; module, door, metal, speed, about box, password dialog, OK ---
new_config
rm -f "$WORK/config/auralith/CONTROL.INI"
layout="$("$FIXTURE" layout "$W1" "$H1")"
start /c
wait_views; hold_keys
v="$(views)"
read -r _ _ _ _ dx dy dw dh <<<"$(head -1 <<<"$v")"
read -r _ fw fh <<<"$(grep '^size' <<<"$layout")"
check "the dialog floats at its own size, without sway's title bar: [$v]" test "$(head -1 <<<"$v" | cut -d' ' -f1,3)" = "floating_con csd"
check "the dialog is ${fw}x${fh} as laid out" test "${dw}x${dh}" = "${fw}x${fh}"
shot HEADLESS-1 setup
check "the dialog shows its light grey face" has_colour setup '#C0C0C0'
at() { read -r _ x y <<<"$(grep "^$1 " <<<"$layout")"; echo "$((dx + x)),$((dy + y))"; }
pointer "$(at module3)" click "$(at door)" click
sleep 2  # the door slides up
pointer "$(at copper)" click "$(at speed)" click
shot HEADLESS-1 options
check "the door opened on the option panel" differ setup options
pointer "$(at about)" click
# The about box's logo is the only yellow in the dialog.
check "the dialog shows no yellow before the about box" lacks_colour options '#FFFF00'
check "the about box shows" shot_until HEADLESS-1 about '#FFFF00'
check "the about box is drawn inside the dialog, which stays sway's only window of ours" test "$(views | wc -l)" -eq 1
as_user wtype -k Return
closed() {
  local i
  for i in $(seq 50); do shot HEADLESS-1 about-closed; has_colour about-closed '#FFFF00' || return 0; sleep 0.1; done
  return 1
}
check "Enter closes the about box" closed
pointer "$(at lamp)" click "$(at password)" click
sleep 0.5
shot HEADLESS-1 change-password
check "the change-password dialog shows" differ options change-password
check "it is drawn inside the dialog, still sway's only window of ours" test "$(views | wc -l)" -eq 1
as_user wtype abc -k Tab abc -k Return
sleep 0.5
pointer "$(at ok)" click
check "OK ends the dialog with status 0" ends_with "$pid" 0
release_keys
ini="$(cat "$WORK/config/auralith/CONTROL.INI" 2>/dev/null)"
for key in SaverModule=3 SaverMetals=7 SaverSpeed=3 PWProtected=1 "Password=$("$FIXTURE" encode abc)"; do
  check "CONTROL.INI has $key" grep -qxF "$key" <<<"$ini"
done

# --- swayidle as the host ---
# A plain command as swayidle USER-ARGS..., in the background as $idle.
swayidle_bg() {
  # Without -w: swayidle then never blocks on the saver and always hears its SIGTERM.
  "${AS[@]}" env -i $(sessionEnv) XDG_CONFIG_HOME="$WORK/config" swayidle "$@" >>"$WORK/swayidle.log" 2>&1 &
  idle=$!
  PIDS+=("$idle")
}
new_config
swayidle_bg timeout 1 "$WORK/bin/auralith /s"
check "swayidle starts the saver once the session is idle" wait_views
# swayidle goes first, so that it starts no second saver once this one ended.
kill "$idle"; ends_with "$idle" 0 || true
sleep 1
as_user wtype -s 1000 x
ended() { local i; for i in $(seq 100); do [ -z "$(views)" ] && return 0; sleep 0.1; done; return 1; }
check "a key ends the saver swayidle started" ended

if [ -n "${AURALITH_KEEP_SCREENSHOTS:-}" ]; then cp "$WORK"/shots/*.png "$AURALITH_KEEP_SCREENSHOTS"/; fi
for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
PIDS=()

# --- a compositor without a seat: one line, status 1 ---
"${AS[@]}" env -i "${BASE_ENV[@]}" weston --backend=headless-backend.so --socket=auralith-seatless --no-config \
  >"$WORK/weston.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do [ -S "$WORK/run/auralith-seatless" ] && break; sleep 0.1; done
for args in /s /c; do
  out="$("${AS[@]}" env -i "${BASE_ENV[@]}" WAYLAND_DISPLAY=auralith-seatless XDG_CONFIG_HOME="$WORK/config" \
    "$WORK/bin/auralith" $args 2>&1)"
  status=$?
  check "seatless weston, $args: status 1 (got $status)" test "$status" -eq 1
  check "seatless weston, $args: one line naming the missing seat: $out" \
    test "$(wc -l <<<"$out")" -eq 1 -a -n "$(grep 'offers no wl_seat' <<<"$out")"
done

if [ "$failures" -ne 0 ]; then
  echo "--- auralith.log"; cat "$WORK/auralith.log" 2>/dev/null
  echo "wayland_e2e: $failures checks FAILED"
  exit 1
fi
echo "wayland_e2e: all checks passed"
