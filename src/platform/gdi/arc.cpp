// Arcs: the Ellipse outline walked counter-clockwise on the screen, starting
// at the east. The arc runs from the first outline point at or past the ray
// centre->start up to the first point at or past the ray centre->end, and its
// last point is left out; an end at or before the start adds a full turn, and
// rays that meet the same point draw the whole outline. Angles are compared
// with integer cross products, never trigonometry.
//
// Angles never decrease along the walk (the one exception, the east end of
// the centre row of an even-height box, is kept apart), so the first point
// at or past a ray is found by binary searches, and only the rows that can
// show are painted: a huge box costs its visible part and a few logarithms.
#include <algorithm>
#include <array>

#include "platform/gdi/ellipse_outline.h"
#include "platform/gdi/raster_detail.h"

namespace auralith::platform::raster {

namespace {

using detail::EllipseOutline;
using detail::Int128;
using std::int64_t;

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

// First index in [0, count) for which pred holds, given that it holds from
// some index on; count when it never does.
template <class Pred>
int64_t FirstWhere(int64_t count, Pred pred) {
  int64_t lo = 0, hi = count;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (pred(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// A place on the walk: part, run within the part, point within the run.
struct Place {
  int part = 0;
  int64_t run = 0, point = 0;
  friend bool operator==(const Place&, const Place&) = default;
  friend bool operator<(const Place& a, const Place& b) {
    if (a.part != b.part) return a.part < b.part;
    if (a.run != b.run) return a.run < b.run;
    return a.point < b.point;
  }
};

// One straight run of the walk: count points from (x, y), one dx apart.
struct Run {
  int64_t x = 0, y = 0, dx = 0, count = 0;
};

// The walk is cut into parts, each a series of runs along which angles never
// decrease; every part and every run in it holds at least one point. A walk
// type gives parts(), runs(part), run(part, index), visibleRuns(part, height,
// first, last) for the runs that may show, and eachRun(part, first, last, f)
// to visit runs first..last in order.

Vec PointOf(const Run& r, int64_t i, int64_t cx, int64_t cy) { return Vec{r.x + r.dx * i - cx, r.y - cy}; }

// The first place at or past the ray, or the start of the walk.
template <class Walk>
Place Find(const Walk& w, Vec ray, int64_t cx, int64_t cy) {
  for (int part = 0; part < w.parts(); ++part) {
    const int64_t runs = w.runs(part);
    auto runReaches = [&](int64_t k) {
      const Run r = w.run(part, k);
      return AtOrPast(PointOf(r, r.count - 1, cx, cy), ray);
    };
    if (!runReaches(runs - 1)) continue;
    const int64_t k = FirstWhere(runs, runReaches);
    const Run r = w.run(part, k);
    const int64_t i = FirstWhere(r.count, [&](int64_t n) { return AtOrPast(PointOf(r, n, cx, cy), ray); });
    return Place{part, k, i};
  }
  return Place{};
}

// The place just before p, going round.
template <class Walk>
Place Before(const Walk& w, Place p) {
  if (p.point > 0) return Place{p.part, p.run, p.point - 1};
  if (p.run > 0) return Place{p.part, p.run - 1, w.run(p.part, p.run - 1).count - 1};
  const int part = (p.part == 0 ? w.parts() : p.part) - 1;
  const int64_t k = w.runs(part) - 1;
  return Place{part, k, w.run(part, k).count - 1};
}

// Paints the points from `from` up to, not including, `to` (from < to).
template <class Walk, class Painter>
void PaintBetween(IndexedSurface& s, const Walk& w, Place from, Place to, Painter paint) {
  const int lastPart = std::min(to.part, w.parts() - 1);
  for (int part = from.part; part <= lastPart; ++part) {
    int64_t first = part == from.part ? from.run : 0;
    int64_t last = part == to.part ? to.run : w.runs(part) - 1;
    int64_t visibleFirst = 0, visibleLast = -1;
    w.visibleRuns(part, s.height(), visibleFirst, visibleLast);
    first = std::max(first, visibleFirst);
    last = std::min(last, visibleLast);
    w.eachRun(part, first, last, [&](int64_t k, const Run& r) {
      const int64_t i0 = (part == from.part && k == from.run) ? from.point : 0;
      const int64_t i1 = (part == to.part && k == to.run) ? to.point : r.count;
      if (i0 < i1) detail::PaintRowSpan(s, r.y, r.x + r.dx * i0, r.x + r.dx * (i1 - 1), paint);
    });
  }
}

// The walk round an ellipse outline, one quadrant row per run: north-east,
// north-west, south-west, south-east, and for an even height the east end of
// the centre row last (it lies at angle 0, after the south-east's near-2pi).
// The centre column belongs to the east half and the centre row to the north
// half, so no pixel comes twice.
class EllipseWalk {
 public:
  explicit EllipseWalk(const EllipseOutline& o) : o_(o) {
    const int64_t y0 = o.firstY(), b = o.b();
    // With an even A the west half has no point on rows whose span is X = 0 alone.
    int64_t westLast = b;
    if (o.firstX() == 0 && o.hi(b) == 0) {
      const int64_t rows = (b - y0) / 2 + 1;
      westLast = y0 + 2 * (FirstWhere(rows, [&](int64_t k) { return o.hi(y0 + 2 * k) == 0; }) - 1);
    }
    add({y0, b, 2, true, true, false});
    add({westLast, y0, -2, false, true, true});
    add({y0 == 0 ? 2 : y0, westLast, 2, false, false, false});
    add({b, y0 == 0 ? 2 : 3, -2, true, false, true});
    if (y0 == 1) add({1, 1, -2, true, false, true});
  }

  int parts() const { return count_; }
  int64_t runs(int part) const { return parts_[static_cast<std::size_t>(part)].runs; }

  Run run(int part, int64_t index) const {
    const Stretch& p = parts_[static_cast<std::size_t>(part)];
    const int64_t y = p.firstY + p.step * index;
    return runOf(p, y, o_.row(y));
  }

  // Neighbouring rows share a square root: each row's span needs hi of the
  // row outside it, which is the next row's own hi or the last row's.
  template <class Visit>
  void eachRun(int part, int64_t first, int64_t last, Visit&& visit) const {
    if (first > last) return;
    const Stretch& p = parts_[static_cast<std::size_t>(part)];
    int64_t y = p.firstY + p.step * first;
    int64_t hi = o_.hi(y);
    int64_t hiOuter = y < o_.b() ? o_.hi(y + 2) : 0;
    for (int64_t k = first;; ++k) {
      visit(k, runOf(p, y, EllipseOutline::RowSpan{o_.lo(y, hi, hiOuter), hi}));
      if (k == last) break;
      y += p.step;
      if (p.step < 0) {
        hiOuter = hi;
        hi = o_.hi(y);
      } else {
        hi = hiOuter;
        hiOuter = y < o_.b() ? o_.hi(y + 2) : 0;
      }
    }
  }

  void visibleRuns(int part, int64_t height, int64_t& first, int64_t& last) const {
    const Stretch& p = parts_[static_cast<std::size_t>(part)];
    // Grid rows y whose screen row (cy2 -/+ y) / 2 lies in [0, height).
    const int64_t cy2 = o_.centreY2();
    const int64_t lastRow2 = 2 * (height - 1);
    const int64_t yLo = p.upper ? cy2 - lastRow2 : -cy2;
    const int64_t yHi = p.upper ? cy2 : lastRow2 - cy2;
    if (p.step > 0) {
      first = CeilDiv(yLo - p.firstY, 2);
      last = FloorDiv(yHi - p.firstY, 2);
    } else {
      first = CeilDiv(p.firstY - yHi, 2);
      last = FloorDiv(p.firstY - yLo, 2);
    }
    first = std::max<int64_t>(first, 0);
    last = std::min(last, p.runs - 1);
  }

 private:
  struct Stretch {
    int64_t firstY = 0, runs = 0;
    int step = 2;
    bool east = true, upper = true, outward = false;
  };

  Run runOf(const Stretch& p, int64_t y, EllipseOutline::RowSpan span) const {
    const int64_t lo = (!p.east && span.lo == 0) ? 2 : span.lo;
    const int64_t from = p.outward ? lo : span.hi;
    Run r;
    r.x = p.east ? o_.rightX(from) : o_.leftX(from);
    r.y = p.upper ? o_.upperY(y) : o_.lowerY(y);
    // Outward moves away from the centre column: east on the east side.
    r.dx = (p.outward == p.east) ? 1 : -1;
    r.count = (span.hi - lo) / 2 + 1;
    return r;
  }

  struct RunPlan {
    int64_t firstY, lastY;
    int step;
    bool east, upper, outward;
  };
  void add(const RunPlan& plan) {
    if ((plan.lastY - plan.firstY) * plan.step < 0) return;  // no rows
    const int64_t runs = (plan.lastY - plan.firstY) / plan.step + 1;
    parts_[static_cast<std::size_t>(count_++)] =
        Stretch{plan.firstY, runs, plan.step, plan.east, plan.upper, plan.outward};
  }

  const EllipseOutline& o_;
  std::array<Stretch, 5> parts_{};
  int count_ = 0;
};

// The walk round a box two pixels thin or thinner (every pixel of the box is
// on its outline): up the east side from the centre row, west along the top,
// down the west side, east along the bottom, up the east side to the centre
// row. A side is a part; a column is one run per pixel, a row a single run.
// When the bottom row is the centre row, its east end lies at angle 0 and
// comes last, as its own part.
class ThinBoxWalk {
 public:
  ThinBoxWalk(int64_t l, int64_t t, int64_t r, int64_t b, int64_t cx, int64_t cy) {
    const int64_t w = r - l, h = b - t;
    column(r - 1, cy, -1, cy - t + 1);
    if (w == 1) {
      column(l, cy + 1, 1, b - 1 - cy);
      return;
    }
    row(r - 2, t, -1, w - 1);
    column(l, t + 1, 1, h - 1);
    if (h >= 2 && b - 1 > cy) row(l + 1, b - 1, 1, w - 1);
    if (h == 2) {
      row(l + 1, b - 1, 1, cx - (l + 1));
      row(cx, b - 1, 1, (r - 2) - cx + 1);
    }
    column(r - 1, b - 2, -1, b - 2 - cy);
  }

  int parts() const { return count_; }
  int64_t runs(int part) const {
    const Side& side = sides_[static_cast<std::size_t>(part)];
    return side.vertical ? side.length : 1;
  }
  Run run(int part, int64_t index) const {
    const Side& side = sides_[static_cast<std::size_t>(part)];
    if (side.vertical) return Run{side.x, side.y + side.step * index, 1, 1};
    return Run{side.x, side.y, side.step, side.length};
  }
  template <class Visit>
  void eachRun(int part, int64_t first, int64_t last, Visit&& visit) const {
    for (int64_t k = first; k <= last; ++k) visit(k, run(part, k));
  }
  void visibleRuns(int part, int64_t height, int64_t& first, int64_t& last) const {
    const Side& side = sides_[static_cast<std::size_t>(part)];
    if (!side.vertical) {
      first = 0;
      last = (side.y >= 0 && side.y < height) ? 0 : -1;
      return;
    }
    // Pixel rows y + step * k in [0, height).
    if (side.step > 0) {
      first = -side.y;
      last = height - 1 - side.y;
    } else {
      first = side.y - (height - 1);
      last = side.y;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min(last, side.length - 1);
  }

 private:
  struct Side {
    int64_t x = 0, y = 0, step = 1, length = 0;
    bool vertical = false;
  };
  void column(int64_t x, int64_t y, int64_t step, int64_t length) { add(Side{x, y, step, length, true}); }
  void row(int64_t x, int64_t y, int64_t step, int64_t length) { add(Side{x, y, step, length, false}); }
  void add(const Side& side) {
    if (side.length > 0) sides_[static_cast<std::size_t>(count_++)] = side;
  }

  std::array<Side, 6> sides_{};
  int count_ = 0;
};

template <class Walk, class Painter>
void PaintArc(IndexedSurface& s, const Walk& w, Place first, Place stop, Painter paint) {
  const Place last = Before(w, stop);  // the arc's last point is not painted
  if (first < stop || stop == Place{}) {
    if (first < last) PaintBetween(s, w, first, last, paint);
  } else {
    // A full turn added: on to the end of the walk, then from its start.
    PaintBetween(s, w, first, Place{w.parts(), 0, 0}, paint);
    if (Place{} < last) PaintBetween(s, w, Place{}, last, paint);
  }
}

}  // namespace

void Arc(IndexedSurface& s, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd,
         Ink ink) {
  const int64_t l = std::min(left, right), r = std::max(left, right);
  const int64_t t = std::min(top, bottom), b = std::max(top, bottom);
  if (l == r || t == b || s.width() <= 0 || s.height() <= 0) return;
  const int64_t cx = l + (r - l) / 2;
  const int64_t cy = t + (b - t) / 2;
  const Vec start{xStart - cx, yStart - cy};
  const Vec end{xEnd - cx, yEnd - cy};

  auto draw = [&](const auto& w) {
    const Place first = Find(w, start, cx, cy);
    const Place stop = Find(w, end, cx, cy);
    if (first == stop) {
      Ellipse(s, left, top, right, bottom, ink);  // the whole outline
      return;
    }
    detail::WithPainter(ink, [&](auto paint) { PaintArc(s, w, first, stop, paint); });
  };
  if (r - l <= 2 || b - t <= 2) {
    draw(ThinBoxWalk(l, t, r, b, cx, cy));
  } else {
    const EllipseOutline outline(l, t, r, b);
    draw(EllipseWalk(outline));
  }
}

}  // namespace auralith::platform::raster
