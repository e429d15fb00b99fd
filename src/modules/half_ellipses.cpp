/*
 * Draws the shapes with plain device-context calls, relying on the caller's pen for the ground
 * lines but making one pen per arc.
 */
#include "modules/half_ellipses.h"

namespace auralith::modules {

void DrawGroundLines(Drawing& d, int cx, int cy, int maxY, int i) {
  d.MoveTo(cx - i, cy);
  d.LineTo(cx - 20 * i, maxY);
  d.MoveTo(cx + i, cy);
  d.LineTo(cx + 20 * i, maxY);
  d.MoveTo(cx - 2 * i, cy + 2 * i);
  d.LineTo(cx + 2 * i, cy + 2 * i);
}

void DrawNestedHalfEllipses(Drawing& d, int cx, int top, int bottom, int q, int upperY, int lowerY) {
  for (int i = q; i >= -q; --i) {
    PalettePen pen(d, i + q + 1);
    d.Arc(cx - i + 1, top, cx + i + 1, bottom, cx, upperY, cx, lowerY);
  }
  for (int i = -q; i <= q; ++i) {
    // At i = -q the value is -1, which PalettePen turns into index 255.
    PalettePen pen(d, i + q - 1);
    d.Arc(cx - i - 1, top, cx + i - 1, bottom, cx, lowerY, cx, upperY);
  }
}

}  // namespace auralith::modules
