#include "platform/gdi/window_drawing.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/raster_detail.h"

namespace auralith::platform {

void WindowLine(IndexedSurface& s, raster::Mode mode, int x1, int y1, int x2, int y2, Cell colour) {
  raster::detail::DrawLine(s, x1, y1, x2, y2, raster::Ink{colour, mode}, true);
}

void WindowBox(IndexedSurface& s, raster::Mode mode, int x1, int y1, int x2, int y2, Cell colour) {
  using std::int64_t;
  const int64_t l = std::min(x1, x2), r = std::max(x1, x2);
  const int64_t t = std::min(y1, y2), b = std::max(y1, y2);
  // Each pixel once, so that XOR mode does not cancel the corners.
  raster::detail::WithPainter(raster::Ink{colour, mode}, [&](auto paint) {
    raster::detail::PaintRowSpan(s, t, l, r, paint);
    if (b > t) raster::detail::PaintRowSpan(s, b, l, r, paint);
    if (b - t >= 2) {
      raster::detail::PaintColumnSpan(s, l, t + 1, b - 1, paint);
      if (r > l) raster::detail::PaintColumnSpan(s, r, t + 1, b - 1, paint);
    }
  });
}

void WindowPixel(IndexedSurface& s, raster::Mode mode, int x, int y, Cell colour) {
  raster::Plot(s, x, y, raster::Ink{colour, mode});
}

void ClearWindow(IndexedSurface& s, Cell background) { s.fill(background); }

}  // namespace auralith::platform
