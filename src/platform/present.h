// Turning cells into 0x00RRGGBB pixels: one table look-up per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/colour_table.h"
#include "platform/surface.h"

namespace auralith::platform {

// Converts rows top..bottom (inclusive) of `cells` into `out`, whose rows are
// `pitchPixels` apart; row y of the surface lands in row y of `out`.
void ConvertRows(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out,
                 std::ptrdiff_t pitchPixels, int top, int bottom);

inline void ConvertAll(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out) {
  ConvertRows(cells, colours, out, cells.width(), 0, cells.height() - 1);
}

}  // namespace auralith::platform
