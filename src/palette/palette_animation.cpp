#include "palette/palette_animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace auralith::palette {

namespace {

using platform::PaletteEntry;

// The three colour channels of an entry, in the order every operation visits them.
constexpr std::uint8_t PaletteEntry::*kChannels[3] = {&PaletteEntry::red, &PaletteEntry::green,
                                                      &PaletteEntry::blue};

// floor(r * n) + 1: each of 1..n with equal chance.
int DrawOneTo(int n, const RandomFraction& random) { return static_cast<int>(std::floor(random() * n)) + 1; }

int Sign(int v) { return (v > 0) - (v < 0); }

void DriftChannel(std::uint8_t& value, int& direction) {
  // Turning at the ends before adding keeps the byte from wrapping: 255 goes to 254, 0 to 1.
  if (value == 255) direction = -1;
  if (value == 0) direction = 1;
  value = static_cast<std::uint8_t>(value + direction);
}

}  // namespace

void ShowPalette(MetalPaletteState& state) {
  state.gdi().AnimatePalette(state.PaletteHandle(), 0, 255, state.MetalPalette.entries.data());
}

void RotatePaletteUp(MetalPaletteState& state) {
  auto& e = state.MetalPalette.entries;
  // Runs from the top down so each colour is read before its slot is overwritten.
  for (int i = 255; i >= 1; --i) e[i] = e[i - 1];
  e[0] = e[255];
  ShowPalette(state);
}

void RotatePaletteDown(MetalPaletteState& state) {
  auto& e = state.MetalPalette.entries;
  for (int i = 0; i <= 254; ++i) e[i] = e[i + 1];
  e[255] = e[0];
  ShowPalette(state);
}

void DriftLowEntries(MetalPaletteState& state, int last, bool red, bool green, bool blue,
                     ChannelDirections& directions) {
  const int end = std::min(last, 255);
  auto& e = state.MetalPalette.entries;
  for (int i = 0; i <= end; ++i) {
    // A channel's direction is shared by its entries, so one that reaches 0 or 255 also turns
    // those after it.
    if (red) DriftChannel(e[i].red, directions.red);
    if (green) DriftChannel(e[i].green, directions.green);
    if (blue) DriftChannel(e[i].blue, directions.blue);
  }
}

ThirdsChoice ThirdsChoice::Draw(const RandomFraction& random) {
  ThirdsChoice c;
  c.red = DrawOneTo(3, random);
  c.green = DrawOneTo(3, random);
  c.blue = DrawOneTo(3, random);
  return c;
}

void TurnFifthsChoice::Redraw(const RandomFraction& random) {
  turn = (turn + 1) % 3;
  first = DrawOneTo(5, random);
  second = DrawOneTo(5, random);
  third = DrawOneTo(5, random);
}

void FadeToReference(MetalPaletteState& state, int delayCount, const std::function<void()>& yield) {
  // The two fastest speeds fade in a few large steps, the slower two in many
  // single steps.
  const bool largeSteps = delayCount == 0 || delayCount == 3000;
  // Eleven passes of 8 close a gap of up to 88, 64 single steps one of up to 64.
  const int passes = largeSteps ? 11 : 64;
  const int maxStep = largeSteps ? 8 : 1;
  const ReferenceTable& reference = state.ReferencePalette();
  auto& e = state.MetalPalette.entries;

  for (int pass = 0; pass < passes; ++pass) {
    for (int i = 0; i < 256; ++i) {
      yield();
      for (int c = 0; c < 3; ++c) {
        std::uint8_t& value = e[i].*kChannels[c];
        const int d = reference[i][c] - value;
        // A remainder below maxStep is taken whole, so the value never overshoots: with 8, a gap
        // of 20 closes as 8, 8, 4.
        const int step = std::abs(d) >= maxStep ? maxStep * Sign(d) : d;
        value = static_cast<std::uint8_t>(value + step);
      }
    }
    ShowPalette(state);
  }
}

}  // namespace auralith::palette
