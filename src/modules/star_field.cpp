/*
 * Scatters single coloured pixels at random; both bounds count, so 0 to 800 gives 801 stars and
 * uses 1602 fractions.
 */
#include "modules/star_field.h"

namespace auralith::modules::scenery {

void DrawStarField(Drawing& d, int first, int last, bool yieldEach) {
  const SaverValues& v = d.values();
  for (int i = first; i <= last; ++i) {
    if (yieldEach) d.YieldToEvents();
    const int x = RoundHalfEven(d.Rnd() * v.MaxX);
    const int y = RoundHalfEven(d.Rnd() * v.MaxY);
    d.WindowPixel(x, y, Mod(i, 16));
  }
}

}  // namespace auralith::modules::scenery
