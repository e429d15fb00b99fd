// The field of stars three modules scatter over the window before their
// scene: single pixels in the sixteen fixed colours, in turn.
#pragma once

#include "modules/drawing.h"

namespace auralith::modules::scenery {

// For i from `first` to `last`: one WindowPixel at (r * MaxX, r * MaxY), the x
// fraction drawn first, in fixed colour i Mod 16; with `yieldEach`, a yield
// before every star. Fractions are rounded to the nearest pixel.
void DrawStarField(Drawing& d, int first, int last, bool yieldEach);

}  // namespace auralith::modules::scenery
