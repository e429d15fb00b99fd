// The about box's background: a light grey surface with embossed zig-zag
// ridges, a white crest with a grey shadow under it.
//
// The pattern repeats every 4 pixels across and down. Four divides both the
// picture's 128 pixels, so the picture tiles seamlessly, and the 100 pixels by
// which the about box repeats the picture's top-left corner over the window,
// so that repetition shows no seam either.
#include "resources/art.h"
#include "resources/pixel_art.h"

namespace auralith::resources::art {
namespace {

constexpr int kTileSize = 128;

constexpr std::string_view kZigZagRows[] = {
    "Wlll",
    "dWlW",
    "ldWd",
    "lldl",
};
constexpr PixelArt kZigZag{"ZigZag", 4, 4, kZigZagRows};
static_assert(WellFormed(kZigZag));
static_assert(kTileSize % kZigZag.width == 0 && 100 % kZigZag.width == 0);
static_assert(kTileSize % kZigZag.height == 0 && 100 % kZigZag.height == 0);

}  // namespace

platform::Picture AboutBackground() {
  const platform::Picture motif = ParsePixelArt(kZigZag);
  platform::Picture tile(kTileSize, kTileSize);
  for (int top = 0; top < kTileSize; top += motif.height())
    for (int left = 0; left < kTileSize; left += motif.width()) Stamp(tile, motif, left, top);
  return tile;
}

}  // namespace auralith::resources::art
