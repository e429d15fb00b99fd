// Ellipse outlines. Boxes two pixels thin or thinner are their own outline;
// larger ones use the shared quadrant rows, mirrored four ways with the centre
// column and row painted once, so every outline pixel is painted exactly once
// (which XOR mode relies on). Only the rows that can show are computed.
#include <algorithm>
#include <initializer_list>
#include <limits>

#include "platform/gdi/ellipse_outline.h"
#include "platform/gdi/raster_detail.h"

namespace auralith::platform::raster {

namespace {

using detail::EllipseOutline;
using detail::PaintRowSpan;
using std::int64_t;

// Grid rows Y in [lo, hi] whose screen row (centre2 ± Y) / 2 lies on a surface
// `height` rows tall; false when there are none.
bool VisibleQuadrantRows(const EllipseOutline& o, int64_t centre2, int64_t height, int64_t& lo, int64_t& hi) {
  const int64_t lastRow2 = 2 * (height - 1);
  lo = std::numeric_limits<int64_t>::max();
  hi = std::numeric_limits<int64_t>::min();
  const int64_t lowerLo = std::max(-centre2, o.firstY());
  const int64_t lowerHi = std::min(lastRow2 - centre2, o.b());
  const int64_t upperLo = std::max(centre2 - lastRow2, o.firstY());
  const int64_t upperHi = std::min(centre2, o.b());
  if (lowerLo <= lowerHi) {
    lo = std::min(lo, lowerLo);
    hi = std::max(hi, lowerHi);
  }
  if (upperLo <= upperHi) {
    lo = std::min(lo, upperLo);
    hi = std::max(hi, upperHi);
  }
  if (lo > hi) return false;
  lo += (lo - o.firstY()) & 1;  // onto the grid of B's parity
  hi -= (hi - o.firstY()) & 1;
  return lo <= hi;
}

template <class Painter>
void PaintOutline(IndexedSurface& s, const EllipseOutline& o, int64_t centre2, Painter paint) {
  int64_t first = 0, last = 0;
  if (!VisibleQuadrantRows(o, centre2, s.height(), first, last)) return;
  int64_t hiOuter = last < o.b() ? o.hi(last + 2) : 0;
  for (int64_t y = last; y >= first; y -= 2) {
    const int64_t hi = o.hi(y);
    const int64_t lo = o.lo(y, hi, hiOuter);
    hiOuter = hi;
    // The centre column (X = 0) belongs to the right half only.
    const int64_t leftLo = lo == 0 ? 2 : lo;
    for (int64_t row : {o.lowerY(y), o.upperY(y)}) {
      PaintRowSpan(s, row, o.rightX(lo), o.rightX(hi), paint);
      if (leftLo <= hi) PaintRowSpan(s, row, o.leftX(hi), o.leftX(leftLo), paint);
      if (y == 0) break;  // the centre row has no mirror
    }
  }
}

}  // namespace

void Ellipse(IndexedSurface& s, int left, int top, int right, int bottom, Ink ink) {
  const int64_t l = std::min(left, right), r = std::max(left, right);
  const int64_t t = std::min(top, bottom), b = std::max(top, bottom);
  if (l == r || t == b || s.width() <= 0 || s.height() <= 0) return;
  detail::WithPainter(ink, [&](auto paint) {
    if (r - l <= 2 || b - t <= 2) {
      // Every pixel of so thin a box is on its outline.
      const int64_t firstRow = std::max<int64_t>(t, 0);
      const int64_t lastRow = std::min<int64_t>(b - 1, s.height() - 1);
      for (int64_t y = firstRow; y <= lastRow; ++y) PaintRowSpan(s, y, l, r - 1, paint);
      return;
    }
    const EllipseOutline outline(l, t, r, b);
    PaintOutline(s, outline, t + b - 1, paint);
  });
}

}  // namespace auralith::platform::raster
