#include "platform/colour_table.h"

namespace auralith::platform {

ColourTable::ColourTable() {
  table_.fill(0);
  for (int n = 1; n < 16; ++n) table_[kFixedFlag | n] = PackRgb(kFixedColours[n]);
  // Every entry starts black, as the table already holds.
}

void ColourTable::setPaletteEntry(int index, Rgb colour) {
  index &= 0xFF;
  if (shown_[index] == colour) return;
  shown_[index] = colour;
  const std::uint32_t packed = PackRgb(colour);
  table_[kPaletteFlag | index] = packed;
  if (index != 0) table_[index] = packed;  // code 0 is the background, not entry 0
  changedAt_[static_cast<std::size_t>(index)] = ++version_;
  ++flagged_;
}

EntrySet ColourTable::changedSince(std::uint64_t version) const {
  EntrySet s;
  for (int i = 0; i < 256; ++i) {
    if (changedAt_[static_cast<std::size_t>(i)] > version) s.add(i);
  }
  return s;
}

Rgb ColourTable::colourOf(Cell c) const {
  const std::uint32_t v = table_[c];
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

}  // namespace auralith::platform
