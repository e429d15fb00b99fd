// Block copies. The block is clipped to both surfaces, and when source and
// destination are one surface the rows and cells are visited in an order that
// reads every source cell before it is overwritten, as if the source block had
// been read first.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/raster.h"

namespace auralith::platform::raster {

void BitBlt(IndexedSurface& dst, int x, int y, int w, int h, const IndexedSurface& src, int xs, int ys, Rop rop) {
  if (w <= 0 || h <= 0) return;
  using std::int64_t;
  // Offsets (i, j) inside the block whose cell exists on both surfaces.
  const int64_t i0 = std::max({int64_t{0}, -int64_t{x}, -int64_t{xs}});
  const int64_t i1 = std::min({int64_t{w}, int64_t{dst.width()} - x, int64_t{src.width()} - xs});
  const int64_t j0 = std::max({int64_t{0}, -int64_t{y}, -int64_t{ys}});
  const int64_t j1 = std::min({int64_t{h}, int64_t{dst.height()} - y, int64_t{src.height()} - ys});
  if (i0 >= i1 || j0 >= j1) return;

  const bool same = &dst == &src;
  const bool bottomUp = same && y > ys;
  const bool rightToLeft = same && y == ys && x > xs;
  const std::size_t n = static_cast<std::size_t>(i1 - i0);
  for (int64_t k = 0; k < j1 - j0; ++k) {
    const int64_t j = bottomUp ? j1 - 1 - k : j0 + k;
    Cell* d = dst.row(static_cast<int>(y + j)) + (x + i0);
    const Cell* s = src.row(static_cast<int>(ys + j)) + (xs + i0);
    if (rop == Rop::SrcCopy) {
      std::memmove(d, s, n * sizeof(Cell));
    } else if (rightToLeft) {
      for (std::size_t i = n; i-- > 0;) d[i] = SourceInvert(d[i], s[i]);
    } else {
      for (std::size_t i = 0; i < n; ++i) d[i] = SourceInvert(d[i], s[i]);
    }
  }
  dst.markDirty(static_cast<int>(x + i0), static_cast<int>(y + j0), static_cast<int>(x + i1 - 1),
                static_cast<int>(y + j1 - 1));
}

}  // namespace auralith::platform::raster
