#include "recording/frame_palette.h"

#include <algorithm>
#include <limits>

namespace auralith::recording {
namespace {

struct ColourUse {
  std::uint32_t colour;
  std::int64_t pixels;
};

// Sums the squared differences of the three low bytes and ignores the top one, so the result runs
// from 0 to 3 * 255 * 255 = 195075.
std::int64_t DistanceSquared(std::uint32_t a, std::uint32_t b) {
  std::int64_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::int64_t d =
        static_cast<std::int64_t>((a >> shift) & 0xFF) - static_cast<std::int64_t>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

using CodeSet = std::array<std::uint8_t, platform::kCellCodeCount>;

// Which codes occur: plain stores, with no read of the table to wait on.
CodeSet FindCodes(const platform::IndexedSurface& cells, const platform::PixelRect& area) {
  CodeSet seen{};
  for (int y = area.y; y < area.y + area.height; ++y) {
    const platform::Cell* row = cells.row(y) + area.x;
    for (int x = 0; x < area.width; ++x) seen[row[x]] = 1;
  }
  return seen;
}

// How many pixels show each code, for the rare frame that needs more than 256 colours.
CodeCounts CountCodes(const platform::IndexedSurface& cells, const platform::PixelRect& area) {
  CodeCounts total{};
  for (int y = area.y; y < area.y + area.height; ++y) {
    const platform::Cell* row = cells.row(y) + area.x;
    for (int x = 0; x < area.width; ++x) ++total[row[x]];
  }
  return total;
}

}  // namespace

FramePalette BuildFramePalette(const platform::IndexedSurface& cells, const platform::ColourTable& colours,
                               const platform::PixelRect& area, const CodeCounts* wholeScreenCounts) {
  const bool whole =
      wholeScreenCounts != nullptr && area == platform::PixelRect{0, 0, cells.width(), cells.height()};
  CodeSet seen{};
  if (whole) {
    for (int code = 0; code < platform::kCellCodeCount; ++code) seen[code] = (*wholeScreenCounts)[code] != 0;
  } else {
    seen = FindCodes(cells, area);
  }
  FramePalette palette;

  int usedCodes = 0;
  for (int code = 0; code < platform::kCellCodeCount; ++code) usedCodes += seen[code];
  if (usedCodes <= kMaxFrameColours) {
    for (int code = 0; code < platform::kCellCodeCount; ++code) {
      if (seen[code] == 0) continue;
      palette.indexOf[code] = static_cast<std::uint8_t>(palette.colours.size());
      palette.colours.push_back(colours.packed(static_cast<platform::Cell>(code)));
    }
    return palette;
  }

  // Codes that show the same colour share one entry.
  std::vector<std::uint32_t> distinct;
  for (int code = 0; code < platform::kCellCodeCount; ++code) {
    if (seen[code] != 0) distinct.push_back(colours.packed(static_cast<platform::Cell>(code)));
  }
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  if (distinct.size() <= static_cast<std::size_t>(kMaxFrameColours)) {
    palette.colours = std::move(distinct);
  } else {
    // Too many: the colours that cover the most pixels stay exact.
    palette.exact = false;
    const CodeCounts pixelsOf = whole ? *wholeScreenCounts : CountCodes(cells, area);
    std::vector<ColourUse> uses;
    for (int code = 0; code < platform::kCellCodeCount; ++code) {
      if (pixelsOf[code] != 0) uses.push_back({colours.packed(static_cast<platform::Cell>(code)), pixelsOf[code]});
    }
    std::sort(uses.begin(), uses.end(),
              [](const ColourUse& a, const ColourUse& b) { return a.colour < b.colour; });
    std::vector<ColourUse> perColour;
    for (const ColourUse& u : uses) {
      if (!perColour.empty() && perColour.back().colour == u.colour) perColour.back().pixels += u.pixels;
      else perColour.push_back(u);
    }
    std::stable_sort(perColour.begin(), perColour.end(),
                     [](const ColourUse& a, const ColourUse& b) { return a.pixels > b.pixels; });
    perColour.resize(kMaxFrameColours);
    for (const ColourUse& u : perColour) palette.colours.push_back(u.colour);
  }

  for (int code = 0; code < platform::kCellCodeCount; ++code) {
    if (seen[code] == 0) continue;
    const std::uint32_t shown = colours.packed(static_cast<platform::Cell>(code));
    std::size_t best = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < palette.colours.size() && bestDistance != 0; ++i) {
      const std::int64_t d = DistanceSquared(shown, palette.colours[i]);
      if (d < bestDistance) bestDistance = d, best = i;
    }
    palette.indexOf[code] = static_cast<std::uint8_t>(best);
  }
  return palette;
}

}  // namespace auralith::recording
