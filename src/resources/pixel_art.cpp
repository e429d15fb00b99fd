/*
 * Turns pictures written as text into cells and lays one picture over another. ParsePixelArt looks
 * for a fault before it creates the picture, so its loops can index rows and dereference
 * LegendCell without further checks.
 */
#include "resources/pixel_art.h"

#include <algorithm>
#include <stdexcept>

namespace auralith::resources {

std::string DescribeArtFault(std::string_view name, const ArtFault& fault) {
  std::string text = "picture '" + std::string(name) + "' " + std::string(fault.what);
  if (fault.row >= 0) {
    text += " (row " + std::to_string(fault.row);
    if (fault.column >= 0) text += ", column " + std::to_string(fault.column);
    text += ")";
  }
  return text;
}

platform::Picture ParsePixelArt(const PixelArt& art) {
  if (const auto fault = FindArtFault(art)) throw std::invalid_argument(DescribeArtFault(art.name, *fault));
  platform::Picture picture(art.width, art.height);
  for (int y = 0; y < art.height; ++y) {
    const std::string_view text = art.rows[static_cast<std::size_t>(y)];
    platform::Cell* row = picture.row(y);
    for (int x = 0; x < art.width; ++x) row[x] = *LegendCell(text[static_cast<std::size_t>(x)]);
  }
  picture.markAllDirty();
  return picture;
}

void Stamp(platform::Picture& picture, const platform::Picture& piece, int left, int top) {
  // Clips to the overlap, with x1 and y1 exclusive. A piece 10 wide at left -3 on a picture 32
  // wide gives x0 = 0 and x1 = 7, which copies piece columns 3 to 9.
  const int x0 = std::max(0, left), x1 = std::min(picture.width(), left + piece.width());
  const int y0 = std::max(0, top), y1 = std::min(picture.height(), top + piece.height());
  // With no overlap, y1 - 1 could lie before y0, so nothing may be marked dirty.
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y) {
    const platform::Cell* from = piece.row(y - top);
    platform::Cell* to = picture.row(y);
    for (int x = x0; x < x1; ++x)
      if (from[x - left] != platform::kTransparent) to[x] = from[x - left];
  }
  picture.markDirty(y0, y1 - 1);
}

}  // namespace auralith::resources
