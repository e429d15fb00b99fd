// TEMPORARY: placeholders until the raster primitives land (removed in the same series).
#include <stdexcept>
#include "platform/gdi/raster.h"
#include "platform/gdi/window_drawing.h"
namespace auralith::platform::raster {
// Each of these throws before touching a cell, so a call ends in std::logic_error rather than in a
// drawing that is silently absent. The parameters are unnamed because none is read.
void Line(IndexedSurface&, int, int, int, int, Ink) { throw std::logic_error("pending"); }
void Ellipse(IndexedSurface&, int, int, int, int, Ink) { throw std::logic_error("pending"); }
void Arc(IndexedSurface&, int, int, int, int, int, int, int, int, Ink) { throw std::logic_error("pending"); }
void BitBlt(IndexedSurface&, int, int, int, int, const IndexedSurface&, int, int, Rop) { throw std::logic_error("pending"); }
}
namespace auralith::platform {
// The window calls follow the same rule; they return void, so the exception is the only sign a
// caller gets.
void WindowLine(IndexedSurface&, raster::Mode, int, int, int, int, Cell) { throw std::logic_error("pending"); }
void WindowBox(IndexedSurface&, raster::Mode, int, int, int, int, Cell) { throw std::logic_error("pending"); }
void WindowPixel(IndexedSurface&, raster::Mode, int, int, Cell) { throw std::logic_error("pending"); }
void ClearWindow(IndexedSurface&, Cell) { throw std::logic_error("pending"); }
}
