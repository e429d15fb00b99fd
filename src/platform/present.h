// Turning cells into 0x00RRGGBB pixels: one table look-up per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/colour_table.h"
#include "platform/surface.h"

namespace auralith::platform {

// Conversions of at least this many pixels write around the caches: a frame that
// large would not stay cached for its reader anyway, and skipping the read for
// ownership of every output line makes a full screen about a third faster.
// Smaller ones (a few dirty rows) use ordinary stores, so their output stays hot.
inline constexpr std::int64_t kStreamingConversionPixels = std::int64_t{1} << 18;
// Conversions of at least this many pixels are shared out in bands of rows to
// the conversion pool's threads (about a 1024 x 512 screen and up); below it
// waking them would cost more than it saves.
inline constexpr std::int64_t kParallelConversionPixels = std::int64_t{1} << 19;

// Converts rows top..bottom (inclusive) of `cells` into `out`, whose rows are
// `pitchPixels` apart; row y of the surface lands in row y of `out`. Rows outside
// the surface are ignored. `out` needs no particular alignment.
void ConvertRows(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out,
                 std::ptrdiff_t pitchPixels, int top, int bottom);

// How conversions run on this machine, for tools that report it.
std::string DescribeConversion();

inline void ConvertAll(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out) {
  ConvertRows(cells, colours, out, cells.width(), 0, cells.height() - 1);
}

}  // namespace auralith::platform
