#!/usr/bin/env bash
# The cost curve: CPU per shown frame at 640 x 480, 1920 x 1080, 3840 x 2160 and
# 7680 x 4320, for a palette-only frame and for a frame after a drawing step,
# on the CPU path and on the GPU path, each size on an Xvfb of its own.
#   bench/cost_curve.sh [frames per measurement, default 120] [sizes...]
# Needs the build (scripts/build.sh) and Xvfb (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES="${1:-120}"
shift || true
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(640x480 1920x1080 3840x2160 7680x4320)
TOOL=build/bench/auralith_cost_curve
[ -x "$TOOL" ] || { echo "cost_curve: build first (scripts/build.sh)" >&2; exit 1; }

for size in "${SIZES[@]}"; do
  # A display number nobody holds.
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  DISPLAY=":$n" SDL_VIDEODRIVER=x11 "$TOOL" "$FRAMES" "$server" || echo "cost_curve: $size failed" >&2
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
done
