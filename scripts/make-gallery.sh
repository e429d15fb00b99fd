#!/usr/bin/env bash
# Remakes the module gallery in docs/modules/ with auralith-render: for every
# module a still of the screen after 10 virtual seconds at 1920 x 1080 (NAME.png)
# and an animation of its first 8 virtual seconds at 320 x 240 (NAME.gif), all
# three metals, speed 2, and one fixed seed, so the same build makes the same
# files. Alien Machine also gets a still of its fast variant (speed 3).
#
# Builds the render tool into build/ (or $AURALITH_BUILD_DIR) first; set
# AURALITH_RENDER to use a tool built elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${AURALITH_BUILD_DIR:-build}"
RENDER="${AURALITH_RENDER:-}"
if [ -z "$RENDER" ]; then
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$BUILD_DIR" --target auralith-render >/dev/null
  RENDER="$BUILD_DIR/tools/auralith-render"
fi

OUT=docs/modules
SEED=0
STILL=(--size 1920x1080 --seconds 10 --metals 7 --speed 2 --seed "$SEED")
ANIMATION=(--size 320x240 --seconds 8 --fps 20 --metals 7 --speed 2 --seed "$SEED")
NAMES=(alien-machine moonscape robot-dreams neutron-star electric-pizza robot-nightmare warped
       cosmic-cage ringworld pulsar planetary-gears luminarium)

mkdir -p "$OUT"
for module in "${!NAMES[@]}"; do
  name="${NAMES[$module]}"
  echo "make-gallery: $module $name" >&2
  "$RENDER" --module "$module" "${STILL[@]}" --quiet --out "$OUT/$name.png"
  "$RENDER" --module "$module" "${ANIMATION[@]}" --quiet --out "$OUT/$name.gif"
done
"$RENDER" --module 0 --size 1920x1080 --seconds 10 --metals 7 --speed 3 --seed "$SEED" --quiet \
  --out "$OUT/alien-machine-fast.png"
