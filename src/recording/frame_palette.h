// The colour table of one recorded frame: the colours a rectangle of cells
// shows, each once, and the table index every cell code maps to.
//
// While the rectangle uses 256 cell codes or fewer, every code gets its own
// entry, in code order: the indices then depend on the cells alone, so a frame
// whose only change is a palette push has the same indices as the one before
// and differs only in its table. Beyond 256 codes (the sixteen fixed colours
// and 256 palette entries can add up to 272) codes showing the same colour
// share an entry; if there are still more than 256 colours, the table holds
// the 256 that cover the most pixels and each other colour maps to its
// nearest entry. Nothing is dithered, so the rest stays exact.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/cell.h"
#include "platform/colour_table.h"
#include "platform/surface.h"
#include "platform/window_stack.h"

namespace auralith::recording {

inline constexpr int kMaxFrameColours = 256;

struct FramePalette {
  std::vector<std::uint32_t> colours;  // 0x00RRGGBB, at most 256
  std::array<std::uint8_t, platform::kCellCodeCount> indexOf{};
  bool exact = true;
};

using CodeCounts = std::array<std::int64_t, platform::kCellCodeCount>;

// The palette for the cells of `area` (which lies inside `cells`) as `colours`
// shows them. `wholeScreenCounts`, when given, holds how many cells of the
// whole of `cells` carry each code, and saves a pass when `area` is all of it.
FramePalette BuildFramePalette(const platform::IndexedSurface& cells, const platform::ColourTable& colours,
                               const platform::PixelRect& area, const CodeCounts* wholeScreenCounts = nullptr);

}  // namespace auralith::recording
