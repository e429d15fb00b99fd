// LineTo's pixels. Horizontal and vertical lines are spans; any other line
// walks its major axis with an error term whose tie-break (the bias) depends
// on the octant, so that a line covers the same pixels whichever way it is
// drawn. Clipping is done in closed form: the walk starts at the first visible
// pixel with the error term it would have had there, so a line running far off
// the surface costs only its visible part.
#include "platform/gdi/raster_detail.h"

namespace auralith::platform::raster {
namespace detail {
namespace {

using std::int64_t;

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// The walk of one line along its major axis, in closed form.
struct Walk {
  int64_t major = 0;  // |delta| along the major axis
  int64_t minor = 0;  // |delta| along the minor axis, 0 < minor <= major
  int64_t bias = 0;   // 1: a zero error term steps the minor axis

  // Minor steps taken before pixel j.
  int64_t stepsBefore(int64_t j) const {
    const Int128 twiceMajor = Int128{2} * major;
    return static_cast<int64_t>((Int128{2} * j * minor + major + bias - 1) / twiceMajor);
  }
  // The first pixel with at least n minor steps before it.
  int64_t firstWithSteps(int64_t n) const {
    if (n <= 0) return 0;
    const Int128 t = Int128{2} * major * n - major - bias;
    return static_cast<int64_t>(t / (Int128{2} * minor)) + 1;
  }
  // The error term tested after pixel j, which had `steps` minor steps before it.
  int64_t errorAfter(int64_t j, int64_t steps) const {
    return static_cast<int64_t>(Int128{2} * (j + 1) * minor - major - Int128{2} * major * steps);
  }
};

// Step indices k for which start + sign * k lies in [0, size).
void VisibleSteps(int64_t start, int sign, int64_t size, int64_t& lo, int64_t& hi) {
  if (sign > 0) {
    lo = -start;
    hi = size - 1 - start;
  } else {
    lo = start - (size - 1);
    hi = start;
  }
}

template <class Painter>
void WalkLine(IndexedSurface& s, int64_t x0, int64_t y0, int64_t dx, int64_t dy, int64_t count, Painter paint) {
  const bool left = dx < 0;
  const bool up = dy < 0;
  const bool xMajor = Abs(dx) >= Abs(dy);
  Walk walk;
  walk.major = xMajor ? Abs(dx) : Abs(dy);
  walk.minor = xMajor ? Abs(dy) : Abs(dx);
  // Bias 1 for steep down-left, shallow or steep up-left and shallow up-right:
  // each of these is the reverse of an octant with bias 0.
  walk.bias = ((left && !up && !xMajor) || (left && up) || (!left && up && xMajor)) ? 1 : 0;

  const int majorSign = (xMajor ? left : up) ? -1 : 1;
  const int minorSign = (xMajor ? up : left) ? -1 : 1;
  const int64_t majorStart = xMajor ? x0 : y0;
  const int64_t minorStart = xMajor ? y0 : x0;

  int64_t first = 0, last = 0, fewest = 0, most = 0;
  VisibleSteps(majorStart, majorSign, xMajor ? s.width() : s.height(), first, last);
  VisibleSteps(minorStart, minorSign, xMajor ? s.height() : s.width(), fewest, most);
  first = std::max<int64_t>(first, 0);
  last = std::min(last, count - 1);
  fewest = std::max<int64_t>(fewest, 0);
  most = std::min(most, walk.minor);
  if (first > last || fewest > most) return;
  first = std::max(first, walk.firstWithSteps(fewest));
  last = std::min(last, walk.firstWithSteps(most + 1) - 1);
  if (first > last) return;

  const int64_t steps = walk.stepsBefore(first);
  int64_t error = walk.errorAfter(first, steps);
  const int64_t majorAt = majorStart + majorSign * first;
  const int64_t minorAt = minorStart + minorSign * steps;
  const int64_t x = xMajor ? majorAt : minorAt;
  const int64_t y = xMajor ? minorAt : majorAt;

  const std::ptrdiff_t stride = s.width();
  const std::ptrdiff_t majorStep = xMajor ? majorSign : majorSign * stride;
  const std::ptrdiff_t minorStep = xMajor ? minorSign * stride : minorSign;
  const int64_t growth = 2 * walk.minor;
  const int64_t twiceMajor = 2 * walk.major;
  const int64_t threshold = -walk.bias;  // step the minor axis when error > threshold

  // Branch-free steps: whether the minor axis moves follows the slope, not a
  // pattern the processor could predict.
  Cell* cells = s.row(0);
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x);
  for (int64_t remaining = last - first;; --remaining) {
    cells[at] = paint(cells[at]);
    if (remaining == 0) break;
    const int64_t take = -static_cast<int64_t>(error > threshold);  // all ones or zero
    at += majorStep + (minorStep & take);
    error += growth - (twiceMajor & take);
  }

  // Marked in pieces of one tile's length along the major axis, so a long
  // slanted line marks the tiles along it rather than its whole bounding box.
  for (int64_t from = first; from <= last; from += kTileSize) {
    const int64_t to = std::min(last, from + kTileSize - 1);
    const int64_t major0 = majorStart + majorSign * from, major1 = majorStart + majorSign * to;
    const int64_t minor0 = minorStart + minorSign * walk.stepsBefore(from);
    const int64_t minor1 = minorStart + minorSign * walk.stepsBefore(to);
    const int64_t xa = xMajor ? major0 : minor0, xb = xMajor ? major1 : minor1;
    const int64_t ya = xMajor ? minor0 : major0, yb = xMajor ? minor1 : major1;
    s.markDirty(static_cast<int>(std::min(xa, xb)), static_cast<int>(std::min(ya, yb)),
                static_cast<int>(std::max(xa, xb)), static_cast<int>(std::max(ya, yb)));
  }
}

}  // namespace

void DrawLine(IndexedSurface& s, int x0, int y0, int x1, int y1, Ink ink, bool includeEnd) {
  if (s.width() <= 0 || s.height() <= 0) return;
  const int64_t dx = int64_t{x1} - x0;
  const int64_t dy = int64_t{y1} - y0;
  const int64_t extra = includeEnd ? 1 : 0;
  WithPainter(ink, [&](auto paint) {
    if (dx == 0 && dy == 0) {
      if (includeEnd) PaintRowSpan(s, y0, x0, x0, paint);
    } else if (dy == 0) {
      PaintRowSpan(s, y0, x0, dx > 0 ? x1 - 1 + extra : x1 + 1 - extra, paint);
    } else if (dx == 0) {
      PaintColumnSpan(s, x0, y0, dy > 0 ? y1 - 1 + extra : y1 + 1 - extra, paint);
    } else {
      const int64_t major = std::max(Abs(dx), Abs(dy));
      WalkLine(s, x0, y0, dx, dy, major + extra, paint);
    }
  });
}

}  // namespace detail

void Line(IndexedSurface& s, int x0, int y0, int x1, int y1, Ink ink) {
  detail::DrawLine(s, x0, y0, x1, y1, ink, false);
}

}  // namespace auralith::platform::raster
