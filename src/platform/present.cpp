#include "platform/present.h"

namespace auralith::platform {

void ConvertRows(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out,
                 std::ptrdiff_t pitchPixels, int top, int bottom) {
  const std::uint32_t* table = colours.data();
  const int w = cells.width();
  for (int y = top; y <= bottom; ++y) {
    const Cell* src = cells.row(y);
    std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(y) * pitchPixels;
    for (int x = 0; x < w; ++x) dst[x] = table[src[x]];
  }
}

}  // namespace auralith::platform
