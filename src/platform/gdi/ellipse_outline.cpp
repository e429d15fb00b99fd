#include "platform/gdi/ellipse_outline.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/raster_detail.h"

namespace auralith::platform::raster::detail {

EllipseOutline::EllipseOutline(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
    : a_(right - left - 1),
      b_(bottom - top - 1),
      x0_(a_ & 1),
      y0_(b_ & 1),
      cx2_(left + right - 1),
      cy2_(top + bottom - 1) {}

std::int64_t EllipseOutline::root(std::int64_t z) const {
  // A and B are below 2^32, so every square fits 64 bits and every product of
  // two squares fits 128; the floating-point estimate is off by at most one.
  const std::uint64_t a = static_cast<std::uint64_t>(a_);
  const std::uint64_t b = static_cast<std::uint64_t>(b_);
  const std::uint64_t zz = static_cast<std::uint64_t>(z < 0 ? -z : z);
  const std::uint64_t rest = b * b - zz * zz;
  const UInt128 bb = static_cast<UInt128>(b) * b;
  const UInt128 limit = static_cast<UInt128>(a * a) * rest;
  const double estimate = static_cast<double>(a) * std::sqrt(static_cast<double>(rest)) / static_cast<double>(b);
  std::uint64_t u = estimate <= 0.0 ? 0 : std::min(a, static_cast<std::uint64_t>(estimate));
  while (u > 0 && static_cast<UInt128>(u * u) * bb > limit) --u;
  while (u < a && static_cast<UInt128>((u + 1) * (u + 1)) * bb <= limit) ++u;
  return static_cast<std::int64_t>(u);
}

std::int64_t EllipseOutline::hi(std::int64_t y) const {
  // Flat part: the last column whose nearest row is still y (its midpoint
  // towards the centre, y - 1, lies on or inside the curve).
  const std::int64_t byColumns = gridAtMost(root(y - 1));
  // Steep part: the column nearest to the curve on row y (midpoint x - 1 on or inside).
  const std::int64_t byRows = std::max(x0_, gridAtMost(root(y) + 1));
  return std::max(byColumns, byRows);
}

}  // namespace auralith::platform::raster::detail
