#!/usr/bin/env bash
# Remakes the module gallery in docs/modules/ with auralith-render: for every
# module a still of the screen after 10 virtual seconds at 1920 x 1080 (NAME.png)
# and an animation of virtual seconds 2 to 6 at 256 x 192 and 10 frames a
# second (NAME.gif), all three metals, speed 2, and one fixed seed, so the same
# build makes the same files. Alien Machine also gets a still of its fast
# variant (speed 3). The animations start once the module has drawn, so their
# first frame shows the picture, and stay small enough for the README to load
# quickly (about 8 MB for all twelve).
#
# Builds the render tool into build/ (or $AURALITH_BUILD_DIR) first; set
# AURALITH_RENDER to use a tool built elsewhere, GALLERY_OUT to write into
# another folder, GALLERY_STILLS=0 to make only the animations.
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

OUT="${GALLERY_OUT:-docs/modules}"
STILLS="${GALLERY_STILLS:-1}"
SEED=0
STILL=(--size 1920x1080 --seconds 10 --metals 7 --speed 2 --seed "$SEED")
ANIMATION=(--size 256x192 --from 2 --seconds 6 --fps 10 --metals 7 --speed 2 --seed "$SEED")
NAMES=(alien-machine moonscape robot-dreams neutron-star electric-pizza robot-nightmare warped
       cosmic-cage ringworld pulsar planetary-gears luminarium)

mkdir -p "$OUT"
for module in "${!NAMES[@]}"; do
  name="${NAMES[$module]}"
  echo "make-gallery: $module $name" >&2
  if [ "$STILLS" != 0 ]; then
    "$RENDER" --module "$module" "${STILL[@]}" --quiet --out "$OUT/$name.png"
  fi
  "$RENDER" --module "$module" "${ANIMATION[@]}" --quiet --out "$OUT/$name.gif"
done
[ "$STILLS" != 0 ] || exit 0
"$RENDER" --module 0 --size 1920x1080 --seconds 10 --metals 7 --speed 3 --seed "$SEED" --quiet \
  --out "$OUT/alien-machine-fast.png"
