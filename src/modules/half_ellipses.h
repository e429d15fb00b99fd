// Shapes that Luminarium and Moonscape both draw: the three ground lines that
// fan out below the centre, and a lens of nested half-ellipses.
#pragma once

#include "modules/drawing.h"

namespace auralith::modules {

// With the pen for value i selected: the two lines from i either side of
// (cx, cy) down to the bottom edge 20·i to the side, and the crossbar 2·i
// below the centre.
void DrawGroundLines(Drawing& d, int cx, int cy, int maxY, int i);

// Nested half-ellipses of half-widths 0..q about column cx, in the box rows
// top..bottom. First the left halves for i = q down to -q (value i + q + 1),
// counter-clockwise from the ray through (cx, upperY) to the one through
// (cx, lowerY); then the right halves for i = -q up to q (value i + q - 1),
// from lowerY round to upperY. Each box is drawn for i and -i, so the later
// colour of each half-ellipse is the one that stays.
void DrawNestedHalfEllipses(Drawing& d, int cx, int top, int bottom, int q, int upperY, int lowerY);

}  // namespace auralith::modules
