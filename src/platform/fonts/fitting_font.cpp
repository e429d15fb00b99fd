#include "platform/fonts/fitting_font.h"

#include <algorithm>

namespace auralith::platform {

FontSpec FittingFont(FontLibrary& fonts, const FontSpec& style, int dpi, std::span<const std::string_view> texts,
                     int width) {
  const int nominal = PointsToPixels(style.sizePoints, dpi);
  const int smallest = std::max(1, (3 * nominal + 3) / 4);
  auto fits = [&](const FontSpec& s) {
    const Font& f = fonts.font(s, dpi);
    return std::all_of(texts.begin(), texts.end(), [&](std::string_view t) { return f.textWidth(t) <= width; });
  };
  if (fits(style)) return style;
  FontSpec smaller = style;
  for (int px = nominal - 1; px >= smallest; --px) {
    // The point size that rounds to exactly px pixels at this dpi.
    smaller.sizePoints = px * 72.0 / dpi;
    if (fits(smaller)) return smaller;
  }
  return smaller;
}

}  // namespace auralith::platform
