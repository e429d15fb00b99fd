// What the raster primitives share inside: the ink resolved once per call into
// a concrete painter (so inner loops carry no mode test), clipped runs of
// cells marked on the surface as they are painted, and wide integers for exact clipping maths.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/gdi/raster.h"

namespace auralith::platform::raster::detail {

// Coordinates are ints, so differences need 33 bits and their products 66:
// exact clipping needs a 128-bit intermediate now and then.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

struct CopyPainter {
  Cell cell;
  Cell operator()(Cell) const { return cell; }
};
struct PenXorPainter {
  int index;
  Cell operator()(Cell dest) const { return PenXor(dest, index); }
};
struct FixedXorPainter {
  Cell cell;
  Cell operator()(Cell dest) const { return SourceInvert(dest, cell); }
};

// Calls body(painter) with the painter that does what ink.apply does.
template <class Body>
void WithPainter(Ink ink, Body&& body) {
  if (ink.mode == Mode::Copy) {
    body(CopyPainter{ink.cell});
  } else if (IsPalette(ink.cell)) {
    body(PenXorPainter{PaletteIndexOf(ink.cell)});
  } else {
    body(FixedXorPainter{ink.cell});
  }
}

// Paints the visible part of row y from column x0 to x1 (inclusive, any order).
template <class Painter>
void PaintRowSpan(IndexedSurface& s, std::int64_t y, std::int64_t x0, std::int64_t x1, Painter paint) {
  if (y < 0 || y >= s.height()) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max<std::int64_t>(x0, 0);
  x1 = std::min<std::int64_t>(x1, s.width() - 1);
  if (x0 > x1) return;
  Cell* p = s.row(static_cast<int>(y)) + x0;
  for (std::int64_t n = x1 - x0 + 1; n > 0; --n, ++p) *p = paint(*p);
  s.markDirty(static_cast<int>(x0), static_cast<int>(y), static_cast<int>(x1), static_cast<int>(y));
}

// Paints the visible part of column x from row y0 to y1 (inclusive, any order).
template <class Painter>
void PaintColumnSpan(IndexedSurface& s, std::int64_t x, std::int64_t y0, std::int64_t y1, Painter paint) {
  if (x < 0 || x >= s.width()) return;
  if (y0 > y1) std::swap(y0, y1);
  y0 = std::max<std::int64_t>(y0, 0);
  y1 = std::min<std::int64_t>(y1, s.height() - 1);
  if (y0 > y1) return;
  const std::ptrdiff_t stride = s.width();
  Cell* p = s.row(static_cast<int>(y0)) + x;
  for (std::int64_t n = y1 - y0;; --n) {
    *p = paint(*p);
    if (n == 0) break;
    p += stride;
  }
  s.markDirty(static_cast<int>(x), static_cast<int>(y0), static_cast<int>(x), static_cast<int>(y1));
}

// The line walk shared by LineTo (end left out) and the window's own lines
// (both ends painted).
void DrawLine(IndexedSurface& s, int x0, int y0, int x1, int y1, Ink ink, bool includeEnd);

}  // namespace auralith::platform::raster::detail
