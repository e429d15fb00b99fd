// The metal palette: the working 256-entry record every picture takes its
// colours from, the platform palette made from it, and the as-built copy the
// fade returns to.
//
// One object owns all three for the run (the saver creates it; the drawing
// modules get it handed to them). It owns the platform palette too: building
// again replaces the old palette, and whatever is still held when the object
// goes away is deleted then.
#pragma once

#include <array>

#include "platform/gdi/gdi.h"

namespace auralith::palette {

// Metal identifiers; also the bits of the SaverMetals setting.
inline constexpr int COPPER = 1;
inline constexpr int SILVER = 2;
inline constexpr int GOLD = 4;

// Red, green and blue of every entry as built.
using ReferenceTable = std::array<std::array<int, 3>, 256>;

class MetalPaletteState {
 public:
  explicit MetalPaletteState(platform::Gdi& gdi) : gdi_(gdi) {}
  ~MetalPaletteState();
  MetalPaletteState(const MetalPaletteState&) = delete;
  MetalPaletteState& operator=(const MetalPaletteState&) = delete;

  // Each builder fills every entry of `MetalPalette` and then makes
  // `PaletteHandle` from it.
  void BuildOneMetalPalette(int metal);
  // Entries 0..127 Copper when lowMetal is COPPER, else Silver; entries
  // 128..255 Copper when highMetal is COPPER, else Gold.
  void BuildTwoMetalPalette(int lowMetal, int highMetal);
  void BuildThreeMetalPalette();
  void SaveReferencePalette();

  // The start-up's choice: exactly one builder picked by the SaverMetals value
  // (1..6 by their metal bits, anything else all three), then the reference copy.
  void BuildFromSaverMetals(int saverMetals);

  // Deletes `PaletteHandle` now (the saver's teardown) and forgets it, so the
  // destructor will not delete it again. False when there is none or the
  // platform refused (it is still selected somewhere).
  bool DeletePaletteHandle();

  platform::Handle PaletteHandle() const { return paletteHandle_; }
  const ReferenceTable& ReferencePalette() const { return reference_; }
  platform::Gdi& gdi() { return gdi_; }

  // The working record. Palette animation and the drawing modules change its
  // colours in place; the screen follows only when entries are pushed.
  platform::LogPalette MetalPalette{};

 private:
  void StartRecord();
  void MakePaletteHandle();

  platform::Gdi& gdi_;
  platform::Handle paletteHandle_ = platform::kNoObject;
  ReferenceTable reference_{};
};

}  // namespace auralith::palette
