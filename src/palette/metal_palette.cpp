#include "palette/metal_palette.h"

#include <cstdint>
#include <cstdlib>

namespace auralith::palette {

namespace {

// Colours are worked out in int and stored as bytes; every ramp below stays
// within 0..255 for the indices it is used with.
void SetEntry(platform::LogPalette& palette, int i, int red, int green, int blue) {
  palette.entries[i] = platform::PaletteEntry{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                              static_cast<std::uint8_t>(blue), platform::PC_RESERVED};
}

// One metal over all 256 entries: rising to the peak at 127/128, then falling.
struct OneMetalShape {
  int b, g, h, k;
};

OneMetalShape OneMetalShapeOf(int metal) {
  switch (metal) {
    case SILVER:
      return {1, 2, 510, 0};
    case GOLD:
      return {0, 2, 510, 25};
    default:
      return {0, 1, 255, 0};  // COPPER
  }
}

}  // namespace

MetalPaletteState::~MetalPaletteState() {
  // The teardown may already have deleted the handle with DeleteObject; the
  // platform never hands out a handle twice, so a handle it no longer knows is
  // simply gone and must not be deleted again.
  if (paletteHandle_ != platform::kNoObject && gdi_.paletteData(paletteHandle_) != nullptr)
    gdi_.DeleteObject(paletteHandle_);
}

bool MetalPaletteState::DeletePaletteHandle() {
  if (paletteHandle_ == platform::kNoObject) return false;
  if (!gdi_.DeleteObject(paletteHandle_)) return false;
  paletteHandle_ = platform::kNoObject;
  return true;
}

void MetalPaletteState::StartRecord() {
  MetalPalette.version = 0x300;
  MetalPalette.numEntries = 256;
}

void MetalPaletteState::MakePaletteHandle() {
  // A second build within one run must not leave the first palette behind.
  if (paletteHandle_ != platform::kNoObject) DeletePaletteHandle();
  paletteHandle_ = gdi_.CreatePalette(MetalPalette);
}

void MetalPaletteState::BuildOneMetalPalette(int metal) {
  StartRecord();
  const OneMetalShape m = OneMetalShapeOf(metal);
  for (int i = 0; i <= 127; ++i) SetEntry(MetalPalette, i, 2 * i, std::abs(m.g * i - m.k), 2 * i * m.b);
  for (int i = 128; i <= 255; ++i)
    SetEntry(MetalPalette, i, 510 - 2 * i, std::abs((m.h - m.g * i) - m.k), (510 - 2 * i) * m.b);
  MakePaletteHandle();
}

void MetalPaletteState::BuildTwoMetalPalette(int lowMetal, int highMetal) {
  StartRecord();
  // Low half: Copper has green at half of red, Silver is grey.
  const bool lowCopper = lowMetal == COPPER;
  const int s = lowCopper ? 0 : 1;
  const int a = lowCopper ? 2 : 4;
  const int A = lowCopper ? 255 : 510;
  // High half: Copper has green at half of red, Gold at three quarters.
  const bool highCopper = highMetal == COPPER;
  const int c = highCopper ? 2 : 3;
  const int C1 = highCopper ? 255 : 384;
  const int C2 = highCopper ? 510 : 765;

  for (int i = 0; i <= 63; ++i) SetEntry(MetalPalette, i, 4 * i, a * i, 4 * i * s);
  for (int i = 64; i <= 127; ++i) SetEntry(MetalPalette, i, 510 - 4 * i, A - a * i, (510 - 4 * i) * s);
  for (int i = 128; i <= 191; ++i) SetEntry(MetalPalette, i, 4 * i - 510, c * i - C1, 0);
  for (int i = 192; i <= 255; ++i) SetEntry(MetalPalette, i, 1020 - 4 * i, C2 - c * i, 0);
  MakePaletteHandle();
}

void MetalPaletteState::BuildThreeMetalPalette() {
  StartRecord();
  for (int i = 0; i <= 40; ++i) SetEntry(MetalPalette, i, 4 * i + 1, 4 * i + 1, 4 * i + 1);
  for (int i = 41; i <= 80; ++i) SetEntry(MetalPalette, i, 321 - 4 * i, 321 - 4 * i, 321 - 4 * i);
  for (int i = 81; i <= 120; ++i) SetEntry(MetalPalette, i, 4 * i - 323, 3 * i - 242, 0);
  for (int i = 121; i <= 160; ++i) SetEntry(MetalPalette, i, 641 - 4 * i, 481 - 3 * i, 0);
  for (int i = 161; i <= 200; ++i) SetEntry(MetalPalette, i, 4 * i - 643, 2 * i - 321, 0);
  for (int i = 201; i <= 240; ++i) SetEntry(MetalPalette, i, 961 - 4 * i, 481 - 2 * i, 0);
  for (int i = 241; i <= 255; ++i) SetEntry(MetalPalette, i, 0, 0, 0);
  MakePaletteHandle();
}

void MetalPaletteState::SaveReferencePalette() {
  for (int i = 0; i < 256; ++i) {
    const platform::PaletteEntry& e = MetalPalette.entries[i];
    reference_[i] = {e.red, e.green, e.blue};
  }
}

void MetalPaletteState::BuildFromSaverMetals(int saverMetals) {
  switch (saverMetals) {
    case COPPER:
      BuildOneMetalPalette(COPPER);
      break;
    case SILVER:
      BuildOneMetalPalette(SILVER);
      break;
    case COPPER | SILVER:
      BuildTwoMetalPalette(SILVER, COPPER);
      break;
    case GOLD:
      BuildOneMetalPalette(GOLD);
      break;
    case COPPER | GOLD:
      BuildTwoMetalPalette(COPPER, GOLD);
      break;
    case SILVER | GOLD:
      BuildTwoMetalPalette(SILVER, GOLD);
      break;
    default:
      BuildThreeMetalPalette();
      break;  // 7, 0 and anything out of range
  }
  SaveReferencePalette();
}

}  // namespace auralith::palette
