// The pixel rules of the drawing primitives (which pixels a line, ellipse or
// arc covers, and how copy and XOR modes combine), on an indexed surface.
// Every primitive clips once at entry; nothing outside the surface is touched
// and the visible pixels are the ones the unclipped shape would paint.
#pragma once

#include "platform/cell.h"
#include "platform/surface.h"

namespace auralith::platform::raster {

enum class Mode { Copy, Xor };

// How one pixel is painted: the pen's cell, in the surface's raster mode.
struct Ink {
  Cell cell = kBlack;
  Mode mode = Mode::Copy;

  Cell apply(Cell dest) const {
    if (mode == Mode::Copy) return cell;
    if (IsPalette(cell)) return PenXor(dest, PaletteIndexOf(cell));
    return SourceInvert(dest, cell);  // fixed ink: black leaves the pixel, f swaps with black
  }
};

inline void Plot(IndexedSurface& s, int x, int y, Ink ink) {
  if (!s.contains(x, y)) return;
  s.put(x, y, ink.apply(s.at(x, y)));
  s.markDirty(x, y, x, y);
}

// Line from (x0, y0) towards (x1, y1); the end point is not painted.
void Line(IndexedSurface& s, int x0, int y0, int x1, int y1, Ink ink);

// Outline of the ellipse inscribed in the box; corners in either order, right
// and bottom exclusive, every outline pixel painted exactly once.
void Ellipse(IndexedSurface& s, int left, int top, int right, int bottom, Ink ink);

// Counter-clockwise part of the same outline, from the ray centre->start to the
// ray centre->end; the last point is not painted.
void Arc(IndexedSurface& s, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd,
         Ink ink);

enum class Rop { SrcCopy, SrcInvert };

// Copies a w x h block from (xs, ys) of `src` onto (x, y) of `dst`, which may be
// the same surface (overlap is handled as if the source were read first).
void BitBlt(IndexedSurface& dst, int x, int y, int w, int h, const IndexedSurface& src, int xs, int ys, Rop rop);

}  // namespace auralith::platform::raster
