// The offset the ellipse sweeps advance once per sweep: (x + step) Mod MaxX,
// never 0, so the figure never collapses onto a line.
#pragma once

#include "modules/numeric.h"

namespace auralith::modules {

// On a one-pixel-wide window (MaxX 0) there is nothing to take the remainder
// by; the offset then stays 1.
constexpr int AdvanceSweepOffset(int offset, int step, int maxX) {
  const int next = maxX > 0 ? Mod(offset + step, maxX) : 0;
  return next == 0 ? 1 : next;
}

}  // namespace auralith::modules
