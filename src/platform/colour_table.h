// What every cell code shows right now: the palette entries as last pushed plus
// the sixteen fixed colours. Presentation is one look-up in this table per pixel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cell.h"

namespace auralith::platform {

class ColourTable {
 public:
  ColourTable();

  // Entry `index` of the palette now shows `colour` (both codes that name it).
  void setPaletteEntry(int index, Rgb colour);
  Rgb paletteEntry(int index) const { return shown_[index & 0xFF]; }
  std::uint32_t packed(Cell c) const { return table_[c]; }
  Rgb colourOf(Cell c) const;
  const std::uint32_t* data() const { return table_.data(); }

  // Bumped whenever a shown colour changes, so presentation knows when every
  // pixel must be converted again.
  std::uint64_t version() const { return version_; }

 private:
  std::array<Rgb, 256> shown_{};
  alignas(64) std::array<std::uint32_t, kCellCodeCount> table_{};
  std::uint64_t version_ = 0;
};

}  // namespace auralith::platform
