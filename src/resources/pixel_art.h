// Pictures written as text: one character per pixel, one string per row, in a
// legend shared by every picture. Upper case is the bright colour, lower case
// the dark one of the same hue:
//
//   .  see-through              K  black
//   b  blue        B  light blue     g  green      G  light green
//   c  cyan        C  light cyan     r  red        R  light red
//   m  magenta     M  light magenta  y  brown      Y  yellow
//   d  grey        l  light grey     W  white
//
// The same check runs at compile time (static_assert beside each picture) and
// when a picture is parsed, so a short row or a stray character never reaches
// the screen.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/cell.h"
#include "platform/toolkit/controls.h"

namespace auralith::resources {

struct PixelArt {
  std::string_view name;
  int width = 0;
  int height = 0;
  std::span<const std::string_view> rows;
};

// The cell a legend character stands for; nullopt for a character outside the
// legend.
constexpr std::optional<platform::Cell> LegendCell(char c) {
  switch (c) {
    case '.':
      return platform::kTransparent;
    case 'K':
      return platform::FixedColour(0);
    case 'b':
      return platform::FixedColour(1);
    case 'g':
      return platform::FixedColour(2);
    case 'c':
      return platform::FixedColour(3);
    case 'r':
      return platform::FixedColour(4);
    case 'm':
      return platform::FixedColour(5);
    case 'y':
      return platform::FixedColour(6);
    case 'l':
      return platform::FixedColour(7);
    case 'd':
      return platform::FixedColour(8);
    case 'B':
      return platform::FixedColour(9);
    case 'G':
      return platform::FixedColour(10);
    case 'C':
      return platform::FixedColour(11);
    case 'R':
      return platform::FixedColour(12);
    case 'M':
      return platform::FixedColour(13);
    case 'Y':
      return platform::FixedColour(14);
    case 'W':
      return platform::FixedColour(15);
    default:
      return std::nullopt;
  }
}

// The first thing wrong with a picture's text, if anything. A row of -1 means
// the picture as a whole (its size or its number of rows).
struct ArtFault {
  int row = -1;
  int column = -1;
  std::string_view what;
};

constexpr std::optional<ArtFault> FindArtFault(const PixelArt& art) {
  if (art.width <= 0 || art.height <= 0) return ArtFault{-1, -1, "has no size"};
  if (art.rows.size() != static_cast<std::size_t>(art.height))
    return ArtFault{-1, -1, "has the wrong number of rows"};
  for (std::size_t y = 0; y < art.rows.size(); ++y) {
    const std::string_view row = art.rows[y];
    if (row.size() != static_cast<std::size_t>(art.width))
      return ArtFault{static_cast<int>(y), -1, "has a row of the wrong length"};
    for (std::size_t x = 0; x < row.size(); ++x)
      if (!LegendCell(row[x]))
        return ArtFault{static_cast<int>(y), static_cast<int>(x), "has a character outside the legend"};
  }
  return std::nullopt;
}

constexpr bool WellFormed(const PixelArt& art) { return !FindArtFault(art).has_value(); }

// Text of a fault for a message: "picture 'x' has a row of the wrong length (row 3)".
std::string DescribeArtFault(std::string_view name, const ArtFault& fault);

// The picture the text describes. Throws std::invalid_argument naming the
// picture, the row and the column of the first fault.
platform::Picture ParsePixelArt(const PixelArt& art);

// Copies the non-see-through cells of `piece` onto `picture` with the piece's
// top-left at (left, top); what falls outside `picture` is dropped.
void Stamp(platform::Picture& picture, const platform::Picture& piece, int left, int top);

}  // namespace auralith::resources
