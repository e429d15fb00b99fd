// What every cell code shows right now: the palette entries as last pushed plus
// the sixteen fixed colours. Presentation is one look-up in this table per pixel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cell.h"
#include "platform/surface.h"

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

  // Bumped whenever a shown colour changes (setting an entry to the colour it
  // already shows changes nothing), so presentation knows when to look again.
  std::uint64_t version() const { return version_; }
  // The entries whose colour changed after `version` was current: only the
  // cells that hold them need converting again.
  EntrySet changedSince(std::uint64_t version) const;
  // How many entry changes there have been in all, one per entry whose colour
  // really changed.
  std::uint64_t flaggedEntries() const { return flagged_; }

 private:
  std::array<Rgb, 256> shown_{};
  alignas(64) std::array<std::uint32_t, kCellCodeCount> table_{};
  // The version at each entry's last change.
  std::array<std::uint64_t, 256> changedAt_{};
  std::uint64_t version_ = 0;
  std::uint64_t flagged_ = 0;
};

}  // namespace auralith::platform
