// Arcs: the Ellipse outline walked counter-clockwise on the screen, starting
// at the east. The arc runs from the first outline point at or past the ray
// centre->start up to the first point at or past the ray centre->end, and its
// last point is left out; an end at or before the start adds a full turn, and
// rays that meet the same point draw the whole outline. Angles are compared
// with integer cross products, never trigonometry.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gdi/ellipse_outline.h"
#include "platform/gdi/raster_detail.h"

namespace auralith::platform::raster {

namespace {

using std::int64_t;
using detail::DirtyRows;
using detail::EllipseOutline;
using detail::Int128;

// A straight run of outline pixels: count pixels from (x, y), one (dx, dy) apart.
struct Run {
  int64_t x = 0, y = 0;
  int dx = 0, dy = 0;
  int64_t count = 0;
};

constexpr int64_t kMostCachedRows = 1 << 16;

struct Box {
  int64_t left, top, right, bottom;
  int64_t width() const { return right - left; }
  int64_t height() const { return bottom - top; }
};

// The outline of a box at least 3 x 3, quadrant by quadrant: north-east, then
// north-west, south-west and south-east. The centre column belongs to the east
// half and the centre row to the north half, so no pixel comes twice.
template <class Rows, class Visit>
void EllipseRuns(const EllipseOutline& o, const Rows& rowAt, Visit&& visit) {
  const int64_t y0 = o.firstY(), b = o.b();
  auto width = [](int64_t lo, int64_t hi) { return (hi - lo) / 2 + 1; };
  // The west half leaves the centre column (X = 0) to the east half.
  auto skipCentre = [](int64_t lo) { return lo == 0 ? int64_t{2} : lo; };
  // North-east: from the east row outwards, each row from its outer end inwards.
  for (int64_t y = y0; y <= b; y += 2) {
    const EllipseOutline::RowSpan r = rowAt(y);
    visit(Run{o.rightX(r.hi), o.upperY(y), -1, 0, width(r.lo, r.hi)});
  }
  // North-west: from the north row towards the centre row, each row outwards.
  for (int64_t y = b; y >= y0; y -= 2) {
    const EllipseOutline::RowSpan r = rowAt(y);
    const int64_t lo = skipCentre(r.lo);
    if (lo <= r.hi) visit(Run{o.leftX(lo), o.upperY(y), -1, 0, width(lo, r.hi)});
  }
  // South-west: from the centre row outwards, each row from its outer end inwards.
  for (int64_t y = y0; y <= b; y += 2) {
    if (y == 0) continue;
    const EllipseOutline::RowSpan r = rowAt(y);
    const int64_t lo = skipCentre(r.lo);
    if (lo <= r.hi) visit(Run{o.leftX(r.hi), o.lowerY(y), 1, 0, width(lo, r.hi)});
  }
  // South-east: from the south row towards the centre row, each row outwards.
  for (int64_t y = b; y >= y0; y -= 2) {
    if (y == 0) continue;
    const EllipseOutline::RowSpan r = rowAt(y);
    visit(Run{o.rightX(r.lo), o.lowerY(y), 1, 0, width(r.lo, r.hi)});
  }
}

// The outline of a box two pixels thin or thinner (every pixel of the box),
// in the same order: up the east side from the centre row, west along the top,
// down the west side, east along the bottom, up the east side to the centre row.
template <class Visit>
void ThinBoxRuns(const Box& box, int64_t cx, int64_t cy, Visit&& visit) {
  const int64_t l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int64_t w = box.width(), h = box.height();
  visit(Run{r - 1, cy, 0, -1, cy - t + 1});
  if (w == 1) {
    visit(Run{l, cy + 1, 0, 1, b - 1 - cy});
    return;
  }
  visit(Run{r - 2, t, -1, 0, w - 1});
  visit(Run{l, t + 1, 0, 1, h - 1});
  if (h >= 2 && b - 1 > cy) visit(Run{l + 1, b - 1, 1, 0, w - 1});
  if (h == 2) {
    // The bottom row is the centre row: west of the centre it lies at half a
    // turn, from the centre on at none, so it splits into two runs there.
    visit(Run{l + 1, b - 1, 1, 0, cx - (l + 1)});
    visit(Run{cx, b - 1, 1, 0, (r - 2) - cx + 1});
  }
  visit(Run{r - 1, b - 2, 0, -1, std::max<int64_t>(b - 2 - cy, 0)});
}

struct Vec {
  int64_t x = 0, y = 0;  // screen coordinates: y grows downwards
};

// 0 for angles in [0, pi) counter-clockwise on the screen from east, 1 for [pi, 2pi).
int Half(Vec v) { return (v.y < 0 || (v.y == 0 && v.x >= 0)) ? 0 : 1; }

// Whether p's angle is at or past ray's, both measured counter-clockwise from east.
// The centre itself counts as angle 0.
bool AtOrPast(Vec p, Vec ray) {
  if (ray.x == 0 && ray.y == 0) return true;
  if (p.x == 0 && p.y == 0) return ray.y == 0 && ray.x > 0;
  const int hp = Half(p), hr = Half(ray);
  if (hp != hr) return hp > hr;
  return Int128{ray.y} * p.x - Int128{ray.x} * p.y >= 0;
}

template <class Runs, class Painter>
void PaintArc(IndexedSurface& s, Runs&& forEachRun, int64_t cx, int64_t cy, Vec start, Vec end,
              Painter paint, DirtyRows& dirty) {
  // Where the arc starts and ends, counted in outline points from the east.
  // Angles never decrease along a run, so a run holds the first point at or
  // past a ray exactly when its last point is, and a binary search finds it.
  int64_t total = 0, first = -1, stop = -1;
  forEachRun([&](const Run& run) {
    auto firstAtOrPast = [&](Vec ray) -> int64_t {
      auto point = [&](int64_t i) { return Vec{run.x + run.dx * i - cx, run.y + run.dy * i - cy}; };
      if (run.count <= 0 || !AtOrPast(point(run.count - 1), ray)) return -1;
      int64_t lo = 0, hi = run.count - 1;
      while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (AtOrPast(point(mid), ray)) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      return total + lo;
    };
    if (first < 0) first = firstAtOrPast(start);
    if (stop < 0) stop = firstAtOrPast(end);
    total += std::max<int64_t>(run.count, 0);
  });
  if (total == 0) return;
  // Not found in this turn: the first point of the next one.
  first = std::max<int64_t>(first, 0);
  stop = std::max<int64_t>(stop, 0);
  int64_t from = 0, to = total;
  if (stop != first) {
    if (stop < first) stop += total;
    from = first;
    to = stop - 1;  // the last point is not painted
  }
  if (from >= to) return;

  // Points [from, to) of the outline, wrapping round once at most.
  const int64_t ranges[2][2] = {{from, std::min(to, total)}, {0, to - total}};
  int64_t k = 0;
  forEachRun([&](const Run& run) {
    for (const auto& range : ranges) {
      const int64_t i0 = std::max(range[0] - k, int64_t{0});
      const int64_t i1 = std::min(range[1] - k, run.count);
      if (i0 >= i1) continue;
      const int64_t xa = run.x + run.dx * i0, ya = run.y + run.dy * i0;
      const int64_t xb = run.x + run.dx * (i1 - 1), yb = run.y + run.dy * (i1 - 1);
      if (run.dy == 0) {
        detail::PaintRowSpan(s, ya, xa, xb, paint, dirty);
      } else {
        detail::PaintColumnSpan(s, xa, ya, yb, paint, dirty);
      }
    }
    k += run.count;
  });
}

}  // namespace

void Arc(IndexedSurface& s, int left, int top, int right, int bottom, int xStart, int yStart,
         int xEnd, int yEnd, Ink ink) {
  const Box box{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
  if (box.width() == 0 || box.height() == 0 || s.width() <= 0 || s.height() <= 0) return;
  const int64_t cx = box.left + box.width() / 2;
  const int64_t cy = box.top + box.height() / 2;
  const Vec start{xStart - cx, yStart - cy};
  const Vec end{xEnd - cx, yEnd - cy};
  DirtyRows dirty;
  detail::WithPainter(ink, [&](auto paint) {
    if (box.width() <= 2 || box.height() <= 2) {
      auto runs = [&](auto&& visit) { ThinBoxRuns(box, cx, cy, visit); };
      PaintArc(s, runs, cx, cy, start, end, paint, dirty);
    } else {
      const EllipseOutline outline(box.left, box.top, box.right, box.bottom);
      // The arc visits every row eight times; unless the box is enormous, the
      // rows are worked out once.
      const int64_t rowCount = (outline.b() - outline.firstY()) / 2 + 1;
      if (rowCount <= kMostCachedRows) {
        std::vector<EllipseOutline::RowSpan> rows(static_cast<std::size_t>(rowCount));
        int64_t hiOuter = 0;
        for (int64_t y = outline.b(); y >= outline.firstY(); y -= 2) {
          const int64_t hi = outline.hi(y);
          rows[static_cast<std::size_t>(y / 2)] = {outline.lo(y, hi, hiOuter), hi};
          hiOuter = hi;
        }
        auto rowAt = [&](int64_t y) { return rows[static_cast<std::size_t>(y / 2)]; };
        auto runs = [&](auto&& visit) { EllipseRuns(outline, rowAt, visit); };
        PaintArc(s, runs, cx, cy, start, end, paint, dirty);
      } else {
        auto rowAt = [&](int64_t y) { return outline.row(y); };
        auto runs = [&](auto&& visit) { EllipseRuns(outline, rowAt, visit); };
        PaintArc(s, runs, cx, cy, start, end, paint, dirty);
      }
    }
  });
  dirty.markOn(s);
}

}  // namespace auralith::platform::raster
