// One cell of an indexed surface, and the colours a cell can show.
//
// A cell is a 16-bit code:
//   0x000           the background black (also FixedColour(0))
//   0x100 | p       palette index p (0..255), as drawn by a pen
//   0x001..0x0FF    palette index (code & 0xFF) reached through a block XOR
//   0x200 | n       fixed colour n (1..15)
//
// Palette indices carry bit 8 so that the background black stays distinct from
// palette index 0, while a block XOR (SRCINVERT) can still be a plain 9-bit XOR:
// black is its identity, so applying the same block twice is an exact undo.
#pragma once

#include <array>
#include <cstdint>

namespace auralith::platform {

using Cell = std::uint16_t;

inline constexpr Cell kBlack = 0x000;
inline constexpr Cell kPaletteFlag = 0x100;
inline constexpr Cell kFixedFlag = 0x200;
// Number of distinct codes a cell may hold; colour tables have this many rows.
inline constexpr int kCellCodeCount = 0x210;

constexpr Cell PaletteCell(int index) { return static_cast<Cell>(kPaletteFlag | (index & 0xFF)); }
constexpr Cell FixedCell(int n) { return (n & 15) == 0 ? kBlack : static_cast<Cell>(kFixedFlag | (n & 15)); }
constexpr bool IsFixed(Cell c) { return c == kBlack || (c & kFixedFlag) != 0; }
constexpr bool IsPalette(Cell c) { return !IsFixed(c); }
// Palette index of a palette cell; -1 for a fixed colour.
constexpr int PaletteIndexOf(Cell c) { return IsPalette(c) ? (c & 0xFF) : -1; }
// Fixed colour number of a fixed cell (0 for black); -1 for a palette cell.
constexpr int FixedIndexOf(Cell c) { return c == kBlack ? 0 : ((c & kFixedFlag) ? (c & 15) : -1); }

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// 0x00RRGGBB, the layout every backend presents.
constexpr std::uint32_t PackRgb(Rgb c) {
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

// The sixteen fixed colours of the desktop.
inline constexpr std::array<Rgb, 16> kFixedColours{{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

// FixedColour(n) as the drawing code names it: the cell that shows entry n of the table.
constexpr Cell FixedColour(int n) { return FixedCell(n); }

// Block XOR (SRCINVERT) of one destination cell with one source cell. An
// involution for every source: Combine(Combine(d, s), s) == d.
//  - black source: nothing changes;
//  - fixed source f: black and f swap, everything else stays;
//  - palette source: fixed (non-black) destinations stay, the rest XOR their 9-bit codes.
constexpr Cell SourceInvert(Cell dest, Cell src) {
  if (src == kBlack) return dest;
  if (src & kFixedFlag) {
    if (dest == kBlack) return src;
    if (dest == src) return kBlack;
    return dest;
  }
  if (dest & kFixedFlag) return dest;
  return static_cast<Cell>((dest ^ src) & 0x1FF);
}

// Pen XOR: a palette pen of index n turns palette index p into p XOR n and the
// background into n. Fixed colours under a palette pen stay as they are.
constexpr Cell PenXor(Cell dest, int penIndex) {
  if (dest == kBlack) return PaletteCell(penIndex);
  if (dest & kFixedFlag) return dest;
  return PaletteCell((dest & 0xFF) ^ penIndex);
}

}  // namespace auralith::platform
