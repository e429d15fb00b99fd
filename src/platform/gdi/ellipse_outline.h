// The outline shared by Ellipse and Arc, one quadrant row at a time.
//
// Coordinates are doubled and measured from the ellipse's centre, so that odd
// and even box sizes are handled alike: with A = width - 1 and B = height - 1
// the curve is B²X² + A²Y² = A²B², X runs over the values of A's parity and Y
// over those of B's. A quadrant row Y (0 <= Y <= B, screen rows centre ± Y/2)
// holds the run of X from lo(Y) to hi(Y):
//  - where the curve is flat, every column X takes the row nearest to the
//    curve (a midpoint test); where it is steep, every row takes the nearest
//    column. hi(Y) is the farther of the two, so that both agree at the turn;
//  - lo(Y) starts one step past the row above, which keeps the outline
//    8-connected.
// Each row is computed on its own (an exact integer square root), so callers
// can start at the first visible row and never walk the invisible part.
#pragma once

#include <cstdint>

namespace auralith::platform::raster::detail {

class EllipseOutline {
 public:
  // A normalised box of at least 3 x 3 pixels: left < right, top < bottom.
  EllipseOutline(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

  std::int64_t a() const { return a_; }
  std::int64_t b() const { return b_; }
  // Smallest X and Y of the grid (0 or 1).
  std::int64_t firstX() const { return x0_; }
  std::int64_t firstY() const { return y0_; }

  // Outermost X of quadrant row Y.
  std::int64_t hi(std::int64_t y) const;
  // Innermost X of row Y, given hiOuter = hi(Y + 2) (ignored for Y = B).
  std::int64_t lo(std::int64_t y, std::int64_t hiY, std::int64_t hiOuter) const {
    if (y >= b_) return x0_;
    return hiY < hiOuter + 2 ? hiY : hiOuter + 2;
  }

  struct RowSpan {
    std::int64_t lo, hi;
  };
  // Row Y on its own (both hi(Y) and hi(Y + 2) computed).
  RowSpan row(std::int64_t y) const {
    const std::int64_t h = hi(y);
    return {lo(y, h, y < b_ ? hi(y + 2) : 0), h};
  }

  // Pixel columns and rows of a grid point: right/left and lower/upper mirror.
  std::int64_t rightX(std::int64_t x) const { return (cx2_ + x) / 2; }
  std::int64_t leftX(std::int64_t x) const { return (cx2_ - x) / 2; }
  std::int64_t lowerY(std::int64_t y) const { return (cy2_ + y) / 2; }
  std::int64_t upperY(std::int64_t y) const { return (cy2_ - y) / 2; }
  // Twice the centre row (top + bottom - 1): screen rows are (centreY2 -/+ Y) / 2.
  std::int64_t centreY2() const { return cy2_; }

 private:
  // Largest u >= 0 with u²B² <= A²(B² - z²), for |z| <= B.
  std::int64_t root(std::int64_t z) const;
  // Largest grid X <= v (x0 - 2 when there is none).
  std::int64_t gridAtMost(std::int64_t v) const { return v < x0_ ? x0_ - 2 : v - ((v - x0_) & 1); }

  std::int64_t a_, b_, x0_, y0_;
  std::int64_t cx2_, cy2_;  // doubled centre in pixel coordinates
};

}  // namespace auralith::platform::raster::detail
