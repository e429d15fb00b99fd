// Two ellipses crossing at the centre: one x wide and s tall, one s wide and x
// tall. Drawn with whatever pen is selected.
#pragma once

#include "modules/drawing.h"

namespace auralith::modules {

inline void DrawCentreCrossEllipses(Drawing& d, int cx, int cy, int x, int s) {
  d.Ellipse(cx - x, cy - s, cx + x, cy + s);
  d.Ellipse(cx - s, cy - x, cx + s, cy + x);
}

}  // namespace auralith::modules
