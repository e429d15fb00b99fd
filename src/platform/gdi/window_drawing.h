// The window's own drawing methods: line, box outline, pixel and clear, in
// fixed colours only. A line here includes both of its points and a box covers
// both corners, as a window's drawing methods always have; the device-context
// LineTo is the one that leaves its end point out.
#pragma once

#include "platform/gdi/raster.h"

namespace auralith::platform {

void WindowLine(IndexedSurface& s, raster::Mode mode, int x1, int y1, int x2, int y2, Cell colour);
void WindowBox(IndexedSurface& s, raster::Mode mode, int x1, int y1, int x2, int y2, Cell colour);
void WindowPixel(IndexedSurface& s, raster::Mode mode, int x, int y, Cell colour);
void ClearWindow(IndexedSurface& s, Cell background = kBlack);

}  // namespace auralith::platform
