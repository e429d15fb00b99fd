// Pixel-exact checks of the drawing primitives on tiny surfaces, plus property
// checks over many random shapes: either drawing direction, clipping, XOR
// parity, mirror symmetry.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/gdi/window_drawing.h"

namespace auralith::platform {
namespace {

using raster::Ink;
using raster::Mode;
using Point = std::pair<int, int>;
using Points = std::set<Point>;

const Ink kPen{PaletteCell(7), Mode::Copy};

Points Painted(const IndexedSurface& s) {
  Points p;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.at(x, y) != kBlack) p.insert({x, y});
  return p;
}

std::vector<std::string> Picture(const IndexedSurface& s) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.height(); ++y) {
    std::string row;
    for (int x = 0; x < s.width(); ++x) row += s.at(x, y) == kBlack ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// The cells of `small` equal the cells of `big` at offset (ox, oy).
::testing::AssertionResult SameWindow(const IndexedSurface& big, int ox, int oy, const IndexedSurface& small) {
  for (int y = 0; y < small.height(); ++y)
    for (int x = 0; x < small.width(); ++x)
      if (small.at(x, y) != big.at(ox + x, oy + y))
        return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
  return ::testing::AssertionSuccess();
}

// The line rule read straight off its description: every pixel walked, no
// clipping maths. Returns the pixels inside a w x h surface.
Points ReferenceLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int w, int h) {
  Points out;
  auto keep = [&](std::int64_t x, std::int64_t y) {
    if (x >= 0 && y >= 0 && x < w && y < h) out.insert({static_cast<int>(x), static_cast<int>(y)});
  };
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  if (dy == 0) {
    for (std::int64_t x = x0; x != x1; x += sx) keep(x, y0);
    return out;
  }
  if (dx == 0) {
    for (std::int64_t y = y0; y != y1; y += sy) keep(x0, y);
    return out;
  }
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  // Octants clockwise from +x with y down: 0 shallow down-right ... 7 shallow up-right.
  int octant;
  if (dx > 0 && dy > 0) octant = xMajor ? 0 : 1;
  else if (dx < 0 && dy > 0) octant = xMajor ? 3 : 2;
  else if (dx < 0 && dy < 0) octant = xMajor ? 4 : 5;
  else octant = xMajor ? 7 : 6;
  const std::int64_t bias = (octant == 2 || octant == 4 || octant == 5 || octant == 7) ? 1 : 0;
  std::int64_t x = x0, y = y0, error = 2 * minor - major;
  for (std::int64_t i = 0; i < major; ++i) {
    keep(x, y);
    if (error + bias > 0) {
      if (xMajor) y += sy;
      else x += sx;
      error += 2 * minor - 2 * major;
    } else {
      error += 2 * minor;
    }
    if (xMajor) x += sx;
    else y += sy;
  }
  return out;
}

// ---------------------------------------------------------------- lines

TEST(RasterLine, DocumentedExamples) {
  struct Case {
    int x0, y0, x1, y1;
    Points expected;
  };
  const std::vector<Case> cases = {
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {5, 0, 1, 0, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}},
      {1, 0, 5, 0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {2, 4, 2, 1, {{2, 2}, {2, 3}, {2, 4}}},
      {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}}},
      {3, 3, 3, 3, {}},
  };
  for (const Case& c : cases) {
    IndexedSurface s(8, 6);
    raster::Line(s, c.x0, c.y0, c.x1, c.y1, kPen);
    EXPECT_EQ(Painted(s), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

TEST(RasterLine, MatchesTheWalkedRuleInEveryOctant) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(-10, 50);
  for (int n = 0; n < 3000; ++n) {
    const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    IndexedSurface s(40, 40);
    raster::Line(s, x0, y0, x1, y1, kPen);
    ASSERT_EQ(Painted(s), ReferenceLine(x0, y0, x1, y1, 40, 40)) << x0 << "," << y0 << " -> " << x1 << "," << y1;
  }
}

TEST(RasterLine, CoversTheSamePixelsEitherWay) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coord(0, 63);
  for (int n = 0; n < 5000; ++n) {
    const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    IndexedSurface forward(64, 64), backward(64, 64);
    raster::Line(forward, x0, y0, x1, y1, kPen);
    raster::Line(backward, x1, y1, x0, y0, kPen);
    const Points f = Painted(forward), b = Painted(backward);
    const std::size_t major = static_cast<std::size_t>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
    ASSERT_EQ(f.size(), major);
    // Apart from the omitted end, both directions paint one line.
    Points fWithEnd = f, bWithEnd = b;
    if (major > 0) {
      fWithEnd.insert({x1, y1});
      bWithEnd.insert({x0, y0});
    }
    ASSERT_EQ(fWithEnd, bWithEnd) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    ASSERT_EQ(f.count({x1, y1}), 0u);
  }
}

TEST(RasterLine, ClippedLineShowsTheUnclippedPixels) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 399);
  const int ox = 180, oy = 170;
  for (int n = 0; n < 1500; ++n) {
    const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    IndexedSurface big(400, 400), small(37, 23);
    raster::Line(big, x0, y0, x1, y1, kPen);
    raster::Line(small, x0 - ox, y0 - oy, x1 - ox, y1 - oy, kPen);
    ASSERT_TRUE(SameWindow(big, ox, oy, small)) << x0 << "," << y0 << " -> " << x1 << "," << y1;
  }
}

TEST(RasterLine, FarOffSurfaceEndsKeepTheVisiblePixels) {
  // Ends tens of thousands of pixels away, as the line bursts of a 4K screen
  // produce; the walked rule is the oracle.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> far(-60000, 60000);
  std::uniform_int_distribution<int> near(-5, 70);
  for (int n = 0; n < 300; ++n) {
    int x0 = near(rng), y0 = near(rng), x1 = far(rng), y1 = far(rng);
    if (n % 3 == 0) std::swap(x0, x1);
    if (n % 5 == 0) std::swap(y0, y1);
    IndexedSurface s(64, 48);
    raster::Line(s, x0, y0, x1, y1, kPen);
    ASSERT_EQ(Painted(s), ReferenceLine(x0, y0, x1, y1, 64, 48)) << x0 << "," << y0 << " -> " << x1 << "," << y1;
  }
  // The burst geometry itself: CX 3839, CY 2159, i = 2159 reaches x = -39341.
  IndexedSurface s(7680, 4320);
  raster::Line(s, 3839 - 2159, 2159, 3839 - 20 * 2159, 4319, kPen);
  const Points reference = ReferenceLine(3839 - 2159, 2159, 3839 - 20 * 2159, 4319, 7680, 4320);
  EXPECT_EQ(Painted(s), reference);
}

TEST(RasterLine, ExtremeIntegerEndsDoNotOverflow) {
  IndexedSurface s(7680, 4320);
  raster::Line(s, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kPen);
  const Points diagonal = Painted(s);
  ASSERT_EQ(diagonal.size(), 4320u);
  for (const Point& p : diagonal) EXPECT_EQ(p.first, p.second);

  IndexedSurface row(7680, 4320);
  raster::Line(row, INT_MAX, 17, INT_MIN, 17, kPen);
  EXPECT_EQ(Painted(row).size(), 7680u);

  // Steep and shallow lines across the whole int range paint at most one
  // pixel per major step and nothing outside.
  IndexedSurface steep(7680, 4320);
  raster::Line(steep, -1000, INT_MIN, 5000, INT_MAX, kPen);
  raster::Line(steep, INT_MIN, 4000, INT_MAX, -3000, kPen);
  EXPECT_LE(Painted(steep).size(), 4320u + 7680u);
}

TEST(RasterLine, MarksOnlyTheRowsItTouches) {
  IndexedSurface s(50, 40);
  s.clearDirty();
  raster::Line(s, -30, 12, 70, 25, kPen);  // visible only on rows 16 to 22
  const Points p = Painted(s);
  ASSERT_FALSE(p.empty());
  int top = 40, bottom = -1;
  for (const auto& pt : p) {
    top = std::min(top, pt.second);
    bottom = std::max(bottom, pt.second);
  }
  EXPECT_EQ(s.dirtyTop(), top);
  EXPECT_EQ(s.dirtyBottom(), bottom);
  EXPECT_GT(top, 12);
  s.clearDirty();
  raster::Line(s, 0, 100, 10, 200, kPen);  // wholly below the surface
  EXPECT_FALSE(s.dirty());
}

// ---------------------------------------------------------------- ellipses

TEST(RasterEllipse, DocumentedExamples) {
  IndexedSurface s(7, 5);
  raster::Ellipse(s, 0, 0, 7, 5, kPen);
  EXPECT_EQ(Picture(s), (std::vector<std::string>{"..###..", "##...##", "#.....#", "##...##", "..###.."}));
  EXPECT_EQ(Painted(s).size(), 16u);

  IndexedSurface d(3, 3);
  raster::Ellipse(d, 0, 0, 3, 3, kPen);
  EXPECT_EQ(Picture(d), (std::vector<std::string>{".#.", "#.#", ".#."}));
}

TEST(RasterEllipse, ThinBoxesAreRectangles) {
  struct Case {
    int l, t, r, b;
    std::vector<std::string> picture;
  };
  const std::vector<Case> cases = {
      {1, 0, 2, 4, {".#...", ".#...", ".#...", ".#...", "....."}},
      {0, 1, 5, 3, {".....", "#####", "#####", ".....", "....."}},
      {1, 1, 3, 4, {".....", ".##..", ".##..", ".##..", "....."}},
      {2, 2, 2, 5, {".....", ".....", ".....", ".....", "....."}},  // zero width
      {0, 3, 5, 3, {".....", ".....", ".....", ".....", "....."}},  // zero height
  };
  for (const Case& c : cases) {
    IndexedSurface s(5, 5);
    raster::Ellipse(s, c.l, c.t, c.r, c.b, kPen);
    EXPECT_EQ(Picture(s), c.picture) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
}

TEST(RasterEllipse, CornersInAnyOrderDrawTheSameOutline) {
  const int boxes[][4] = {{2, 3, 30, 17}, {0, 0, 8, 8}, {5, 1, 6, 9}, {-4, 6, 12, 22}};
  for (const auto& b : boxes) {
    IndexedSurface normal(32, 24);
    raster::Ellipse(normal, b[0], b[1], b[2], b[3], kPen);
    for (int flip = 1; flip < 4; ++flip) {
      IndexedSurface swapped(32, 24);
      const int l = flip & 1 ? b[2] : b[0], r = flip & 1 ? b[0] : b[2];
      const int t = flip & 2 ? b[3] : b[1], bo = flip & 2 ? b[1] : b[3];
      raster::Ellipse(swapped, l, t, r, bo, kPen);
      EXPECT_EQ(Painted(swapped), Painted(normal)) << flip;
    }
  }
}

// Shape properties for every box up to 48 x 48: the outline fills its box
// (touches all four sides), is mirror-symmetric, is one 8-connected curve, and
// a w x h box is the transpose of an h x w one.
TEST(RasterEllipse, OutlineIsSymmetricConnectedAndSpansItsBox) {
  for (int w = 1; w <= 48; ++w) {
    for (int h = 1; h <= 48; ++h) {
      IndexedSurface s(w, h), t(h, w);
      raster::Ellipse(s, 0, 0, w, h, kPen);
      raster::Ellipse(t, 0, 0, h, w, kPen);
      const Points p = Painted(s);
      int minX = w, maxX = -1, minY = h, maxY = -1;
      for (const auto& [x, y] : p) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        ASSERT_TRUE(p.count({w - 1 - x, y}) && p.count({x, h - 1 - y})) << w << "x" << h;
      }
      ASSERT_EQ(minX, 0) << w << "x" << h;
      ASSERT_EQ(maxX, w - 1) << w << "x" << h;
      ASSERT_EQ(minY, 0) << w << "x" << h;
      ASSERT_EQ(maxY, h - 1) << w << "x" << h;
      Points transposed;
      for (const auto& [x, y] : Painted(t)) transposed.insert({y, x});
      ASSERT_EQ(p, transposed) << w << "x" << h;
      Points seen{*p.begin()};
      std::vector<Point> todo{*p.begin()};
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (p.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second)
              todo.push_back({x + dx, y + dy});
      }
      ASSERT_EQ(seen.size(), p.size()) << w << "x" << h << " is not one curve";
    }
  }
}

TEST(RasterEllipse, XorPaintsEveryOutlinePixelExactlyOnce) {
  for (int w = 1; w <= 40; ++w) {
    for (int h = 1; h <= 40; h += (h < 12 ? 1 : 5)) {
      IndexedSurface copy(w, h), once(w, h);
      raster::Ellipse(copy, 0, 0, w, h, kPen);
      raster::Ellipse(once, 0, 0, w, h, Ink{PaletteCell(9), Mode::Xor});
      // A pixel hit twice would hold index 9 ^ 9 = 0 instead of 9.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(once.at(x, y), copy.at(x, y) == kBlack ? kBlack : PaletteCell(9))
              << w << "x" << h << " at " << x << "," << y;
      IndexedSurface twice(w, h);
      twice.fill(PaletteCell(0x5A));
      raster::Ellipse(twice, 0, 0, w, h, Ink{PaletteCell(0x33), Mode::Xor});
      raster::Ellipse(twice, 0, 0, w, h, Ink{PaletteCell(0x33), Mode::Xor});
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(twice.at(x, y), PaletteCell(0x5A));
    }
  }
}

TEST(RasterEllipse, ClippedEllipseShowsTheUnclippedPixels) {
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> coord(0, 299);
  const int ox = 130, oy = 140;
  for (int n = 0; n < 800; ++n) {
    const int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
    IndexedSurface big(300, 300), small(41, 29);
    raster::Ellipse(big, l, t, r, b, kPen);
    raster::Ellipse(small, l - ox, t - oy, r - ox, b - oy, kPen);
    ASSERT_TRUE(SameWindow(big, ox, oy, small)) << l << "," << t << "," << r << "," << b;
  }
}

TEST(RasterEllipse, HugeBoxesDrawTheirVisiblePart) {
  // A box far larger than the surface: only its visible rows are computed, and
  // they match the same box drawn on a surface that holds more of it.
  IndexedSurface big(2000, 1200), small(300, 200);
  const int l = -9000, t = 40, r = 11000, b = 30000;
  raster::Ellipse(big, l, t, r, b, kPen);
  raster::Ellipse(small, l - 850, t - 20, r - 850, b - 20, kPen);
  EXPECT_TRUE(SameWindow(big, 850, 20, small));
  EXPECT_FALSE(Painted(small).empty());

  IndexedSurface screen(7680, 4320);
  raster::Ellipse(screen, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kPen);
  EXPECT_TRUE(Painted(screen).empty());  // the outline lies 2^31 pixels away
  raster::Ellipse(screen, INT_MIN, 100, INT_MAX, INT_MAX, kPen);
  // The top of the outline is one long flat run across row 100.
  for (int x = 0; x < 7680; x += 97) EXPECT_EQ(screen.at(x, 100), kPen.cell) << x;
}

// ---------------------------------------------------------------- arcs

TEST(RasterArc, DocumentedExample) {
  IndexedSurface s(11, 11);
  raster::Arc(s, 0, 0, 11, 11, 11, 5, 5, 0, kPen);
  EXPECT_EQ(Painted(s), (Points{{10, 5}, {10, 4}, {10, 3}, {9, 2}, {8, 1}, {7, 0}}));
}

TEST(RasterArc, RunsCounterClockwiseOnTheScreen) {
  // East to north stays in the upper right quadrant; north to east goes the
  // long way round through the other three.
  IndexedSurface quarter(21, 15), rest(21, 15);
  raster::Arc(quarter, 0, 0, 21, 15, 30, 7, 10, -5, kPen);
  raster::Arc(rest, 0, 0, 21, 15, 10, -5, 30, 7, kPen);
  ASSERT_FALSE(Painted(quarter).empty());
  for (const auto& [x, y] : Painted(quarter)) EXPECT_TRUE(x >= 10 && y <= 7) << x << "," << y;
  int lowerLeft = 0;
  for (const auto& [x, y] : Painted(rest)) lowerLeft += x < 10 && y > 7;
  EXPECT_GT(lowerLeft, 5);
  EXPECT_GT(Painted(rest).size(), 2 * Painted(quarter).size());
}

TEST(RasterArc, EqualRaysDrawTheWholeEllipse) {
  const int boxes[][4] = {{0, 0, 11, 11}, {3, 2, 28, 9}, {0, 0, 2, 9}, {1, 1, 9, 2}, {0, 0, 1, 1}};
  for (const auto& b : boxes) {
    IndexedSurface arc(30, 12), ellipse(30, 12);
    raster::Arc(arc, b[0], b[1], b[2], b[3], 7, 3, 7, 3, Ink{PaletteCell(4), Mode::Xor});
    raster::Ellipse(ellipse, b[0], b[1], b[2], b[3], Ink{PaletteCell(4), Mode::Xor});
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 30; ++x) ASSERT_EQ(arc.at(x, y), ellipse.at(x, y)) << x << "," << y;
  }
}

// For random boxes and rays: an arc and the arc with start and end exchanged
// never share a pixel, each pixel is painted once, and together they miss
// exactly their two last points of the outline.
TEST(RasterArc, OppositeArcsSplitTheOutline) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> coord(0, 39);
  int checked = 0;
  for (int n = 0; n < 2000; ++n) {
    const int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
    const int xs = coord(rng), ys = coord(rng), xe = coord(rng), ye = coord(rng);
    IndexedSurface ellipse(40, 40), one(40, 40), other(40, 40);
    raster::Ellipse(ellipse, l, t, r, b, kPen);
    const Ink xorPen{PaletteCell(3), Mode::Xor};
    raster::Arc(one, l, t, r, b, xs, ys, xe, ye, xorPen);
    raster::Arc(other, l, t, r, b, xe, ye, xs, ys, xorPen);
    const Points all = Painted(ellipse), a = Painted(one), c = Painted(other);
    for (const Point& p : a) ASSERT_EQ(one.at(p.first, p.second), PaletteCell(3));
    for (const Point& p : c) ASSERT_EQ(other.at(p.first, p.second), PaletteCell(3));
    Points both;
    std::set_union(a.begin(), a.end(), c.begin(), c.end(), std::inserter(both, both.end()));
    ASSERT_TRUE(std::includes(all.begin(), all.end(), both.begin(), both.end()));
    if (a == all && c == all) continue;  // rays through the same outline point
    ASSERT_EQ(both.size(), a.size() + c.size()) << "overlap";
    if (all.size() >= 2) {
      ASSERT_EQ(all.size() - both.size(), 2u) << l << "," << t << "," << r << "," << b;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST(RasterArc, ClippedArcShowsTheUnclippedPixels) {
  std::mt19937 rng(29);
  std::uniform_int_distribution<int> coord(0, 199);
  const int ox = 80, oy = 90;
  for (int n = 0; n < 600; ++n) {
    const int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
    const int xs = coord(rng), ys = coord(rng), xe = coord(rng), ye = coord(rng);
    IndexedSurface big(200, 200), small(33, 27);
    raster::Arc(big, l, t, r, b, xs, ys, xe, ye, kPen);
    raster::Arc(small, l - ox, t - oy, r - ox, b - oy, xs - ox, ys - oy, xe - ox, ye - oy, kPen);
    ASSERT_TRUE(SameWindow(big, ox, oy, small)) << n;
  }
}

TEST(RasterArc, HugeBoxesDrawTheirVisiblePart) {
  IndexedSurface screen(7680, 4320);
  raster::Arc(screen, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 1, 1, kPen);
  EXPECT_TRUE(Painted(screen).empty());  // the outline lies 2^31 pixels away
  // The top of a box four billion pixels wide runs flat across row 100: the
  // arc from east to west (over the top) crosses the screen there, the arc
  // from west to east (under the bottom) never shows.
  raster::Arc(screen, INT_MIN, 100, INT_MAX, INT_MAX, INT_MAX, 1 << 30, INT_MIN, 1 << 30, kPen);
  for (int x = 0; x < 7680; x += 97) EXPECT_EQ(screen.at(x, 100), kPen.cell) << x;
  IndexedSurface under(7680, 4320);
  raster::Arc(under, INT_MIN, 100, INT_MAX, INT_MAX, INT_MIN, 1 << 30, INT_MAX, 1 << 30, kPen);
  EXPECT_TRUE(Painted(under).empty());
  // Visible parts of a large arc match the same arc on a surface holding more of it.
  IndexedSurface big(2000, 1200), small(300, 200);
  raster::Arc(big, -9000, 40, 11000, 30000, 2000, 0, 0, 0, kPen);  // over the top
  raster::Arc(small, -9850, 20, 10150, 29980, 1150, -20, -850, -20, kPen);
  EXPECT_TRUE(SameWindow(big, 850, 20, small));
  EXPECT_FALSE(Painted(small).empty());
}

TEST(RasterArc, CornersInAnyOrderDrawTheSameArc) {
  IndexedSurface normal(40, 30), swapped(40, 30);
  raster::Arc(normal, 3, 4, 35, 26, 19, 0, 19, 30, kPen);
  raster::Arc(swapped, 35, 26, 3, 4, 19, 0, 19, 30, kPen);
  EXPECT_EQ(Painted(normal), Painted(swapped));
  // From the top to the bottom counter-clockwise is the left half.
  for (const auto& [x, y] : Painted(normal)) EXPECT_LE(x, 19);
}

// ---------------------------------------------------------------- XOR mode

TEST(RasterXor, CrossingLinesMixTheirIndices) {
  IndexedSurface s(9, 9);
  const int a = 0x2C, b = 0x91;
  raster::Line(s, 0, 4, 9, 4, Ink{PaletteCell(a), Mode::Xor});
  raster::Line(s, 4, 0, 4, 9, Ink{PaletteCell(b), Mode::Xor});
  EXPECT_EQ(s.at(4, 4), PaletteCell(a ^ b));
  EXPECT_EQ(s.at(1, 4), PaletteCell(a));
  EXPECT_EQ(s.at(4, 7), PaletteCell(b));
  EXPECT_EQ(s.at(1, 1), kBlack);
  // Fixed colours under a palette pen stay as they are.
  s.put(6, 4, FixedColour(12));
  raster::Line(s, 0, 4, 9, 4, Ink{PaletteCell(a), Mode::Xor});
  EXPECT_EQ(s.at(6, 4), FixedColour(12));
  EXPECT_EQ(s.at(1, 4), PaletteCell(0));
}

// ---------------------------------------------------------------- block copies

IndexedSurface MixedSurface(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  IndexedSurface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned kind = rng() % 4;
      const int v = static_cast<int>(rng() % 256);
      s.put(x, y,
            kind == 0   ? kBlack
            : kind == 1 ? FixedColour(v % 16)
            : kind == 2 ? PaletteCell(v)
                        : static_cast<Cell>(v));  // XOR-reached index
    }
  }
  return s;
}

bool SameCells(const IndexedSurface& a, const IndexedSurface& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y)) return false;
  return true;
}

TEST(RasterBitBlt, SourceInvertTwiceIsAnExactUndo) {
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> pos(-12, 40);
  std::uniform_int_distribution<int> size(0, 30);
  int sameSurface = 0;
  for (int n = 0; n < 1000; ++n) {
    IndexedSurface s = MixedSurface(37, 29, static_cast<unsigned>(n));
    const IndexedSurface before = s;
    const IndexedSurface other = MixedSurface(23, 31, static_cast<unsigned>(n + 1000));
    const int x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
    const int xs = pos(rng), ys = pos(rng);
    raster::BitBlt(s, x, y, w, h, other, xs, ys, raster::Rop::SrcInvert);
    raster::BitBlt(s, x, y, w, h, other, xs, ys, raster::Rop::SrcInvert);
    ASSERT_TRUE(SameCells(s, before)) << "two surfaces, case " << n;
    // Within one surface the second copy reads what the first one wrote
    // wherever the blocks overlap, so only apart blocks undo themselves.
    const bool apart = x + w <= xs || xs + w <= x || y + h <= ys || ys + h <= y;
    if (!apart) continue;
    raster::BitBlt(s, x, y, w, h, s, xs, ys, raster::Rop::SrcInvert);
    raster::BitBlt(s, x, y, w, h, s, xs, ys, raster::Rop::SrcInvert);
    ASSERT_TRUE(SameCells(s, before)) << "same surface, case " << n;
    ++sameSurface;
  }
  EXPECT_GT(sameSurface, 300);
}

TEST(RasterBitBlt, OverlappingBlocksReadTheSourceFirst) {
  std::mt19937 rng(37);
  std::uniform_int_distribution<int> pos(-6, 30);
  std::uniform_int_distribution<int> shift(-4, 4);
  for (int n = 0; n < 400; ++n) {
    for (raster::Rop rop : {raster::Rop::SrcCopy, raster::Rop::SrcInvert}) {
      IndexedSurface s = MixedSurface(31, 25, static_cast<unsigned>(n));
      const IndexedSurface snapshot = s;
      IndexedSurface expected = s;
      const int xs = pos(rng), ys = pos(rng), x = xs + shift(rng), y = ys + shift(rng);
      raster::BitBlt(expected, x, y, 14, 11, snapshot, xs, ys, rop);
      raster::BitBlt(s, x, y, 14, 11, s, xs, ys, rop);
      ASSERT_TRUE(SameCells(s, expected)) << n;
    }
  }
}

TEST(RasterBitBlt, CopiesAndClipsToBothSurfaces) {
  IndexedSurface src(4, 3), dst(5, 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) src.put(x, y, PaletteCell(10 * y + x));
  dst.clearDirty();
  // Block of 4 x 4 from (1, -1): source rows -1 and columns 4.. do not exist.
  raster::BitBlt(dst, 2, 1, 4, 4, src, 1, -1, raster::Rop::SrcCopy);
  EXPECT_EQ(dst.at(2, 1), kBlack);           // source row -1: untouched
  EXPECT_EQ(dst.at(2, 2), PaletteCell(1));   // source (1, 0)
  EXPECT_EQ(dst.at(4, 3), PaletteCell(13));  // source (3, 1)
  EXPECT_EQ(dst.at(4, 4), PaletteCell(23));  // source (3, 2)
  EXPECT_EQ(Painted(dst).size(), 9u);
  EXPECT_EQ(dst.dirtyTop(), 2);
  EXPECT_EQ(dst.dirtyBottom(), 4);
}

// ---------------------------------------------------------------- window drawing

TEST(RasterWindowDrawing, LinesIncludeBothPointsAndBoxesBothCorners) {
  IndexedSurface s(8, 6);
  WindowLine(s, Mode::Copy, 0, 0, 4, 1, FixedColour(15));
  EXPECT_EQ(Painted(s), (Points{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}));
  EXPECT_EQ(s.at(4, 1), FixedColour(15));

  IndexedSurface b(6, 5);
  WindowBox(b, Mode::Copy, 4, 3, 1, 1, FixedColour(9));
  EXPECT_EQ(Picture(b), (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));
  IndexedSurface p(3, 3);
  WindowLine(p, Mode::Copy, 1, 1, 1, 1, FixedColour(2));
  EXPECT_EQ(Painted(p), (Points{{1, 1}}));
}

TEST(RasterWindowDrawing, XorWithFixedColoursIsItsOwnUndo) {
  IndexedSurface s = MixedSurface(12, 10, 99);
  const IndexedSurface before = s;
  // Each drawn twice in a row: a pixel painted twice by one call would not return.
  for (int pass = 0; pass < 2; ++pass) WindowBox(s, Mode::Xor, 1, 1, 10, 8, FixedColour(14));
  for (int pass = 0; pass < 2; ++pass) WindowBox(s, Mode::Xor, 3, 3, 3, 7, FixedColour(14));
  for (int pass = 0; pass < 2; ++pass) WindowBox(s, Mode::Xor, 2, 6, 9, 6, FixedColour(14));
  for (int pass = 0; pass < 2; ++pass) WindowLine(s, Mode::Xor, 0, 9, 11, 0, FixedColour(7));
  for (int pass = 0; pass < 2; ++pass) WindowPixel(s, Mode::Xor, 5, 5, FixedColour(3));
  EXPECT_TRUE(SameCells(s, before));
  // One pass over black shows the box outline, corners included, once each.
  IndexedSurface box(6, 5);
  WindowBox(box, Mode::Xor, 1, 1, 4, 3, FixedColour(14));
  EXPECT_EQ(Picture(box), (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......"}));

  IndexedSurface t(3, 1);
  t.put(1, 0, PaletteCell(40));
  for (int x = 0; x < 3; ++x) WindowPixel(t, Mode::Xor, x, 0, FixedColour(15));
  EXPECT_EQ(t.at(0, 0), FixedColour(15));  // black and white swap
  EXPECT_EQ(t.at(1, 0), PaletteCell(40));  // others stay
}

TEST(RasterWindowDrawing, ClearWindowBlacksEverythingAndMarksAllRows) {
  IndexedSurface s = MixedSurface(9, 7, 5);
  s.clearDirty();
  ClearWindow(s);
  EXPECT_TRUE(Painted(s).empty());
  EXPECT_EQ(s.dirtyTop(), 0);
  EXPECT_EQ(s.dirtyBottom(), 6);
}

}  // namespace
}  // namespace auralith::platform
