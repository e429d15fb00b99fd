#!/usr/bin/env bash
# Installs the Debian packages that building and running Auralith need; with
# --tests also those the test suite needs (window manager, hosts, compositors,
# Wine and the cross compiler, Emscripten, a browser, packaging tools). Any
# further argument names one more package (the fuzzing and benchmark setups
# name theirs). Does nothing when they are all present; uses sudo when not root.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-gfx-dev libpng-dev libgif-dev libfreetype-dev fonts-dejavu-core fonts-liberation2
  libx11-dev libxext-dev libxrandr-dev libwayland-dev wayland-protocols libwayland-bin
  libgl1-mesa-dri libglx-mesa0
  # The default build also builds the tests and benchmarks.
  googletest libgtest-dev libgmock-dev libbenchmark-dev
)
TEST_PACKAGES=(
  xvfb xdotool x11-utils x11-xserver-utils xserver-xephyr xscreensaver openbox
  lintian desktop-file-utils dpkg-dev fakeroot file binutils
  g++-mingw-w64-x86-64-posix wine wine64 imagemagick zip
  sway swayidle grim wtype weston python3
  clang-format clang-tidy
)

PACKAGES=("${BUILD_PACKAGES[@]}")
for arg in "$@"; do
  case "$arg" in
    --tests) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
    *) PACKAGES+=("$arg") ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another installer may be running (a second setup in parallel): wait for it.
LOCK_WAIT=(-o DPkg::Lock::Timeout=900)
$SUDO apt-get "${LOCK_WAIT[@]}" update -q
$SUDO apt-get "${LOCK_WAIT[@]}" install -y -q --no-install-recommends "${missing[@]}"
