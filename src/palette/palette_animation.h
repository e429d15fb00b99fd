// The palette operations the drawing modules share: pushing the working
// palette to the display, rotating it by one place, letting the lowest entries
// drift in colour, and fading back to the colours it was built with.
//
// They keep no state of their own: everything lives in the MetalPaletteState
// and in the calling module's directions and channel choices.
#pragma once

#include <functional>

#include "palette/metal_palette.h"

namespace auralith::palette {

// A fresh random fraction in [0, 1) per call.
using RandomFraction = std::function<double()>;

// Pushes entries 0..254 through `PaletteHandle`. Entry 255 is never pushed, so
// on the screen it keeps the colour it was realized with.
void ShowPalette(MetalPaletteState& state);

// Every colour one index up (the old entry 254 comes round to 0), then a push.
// Entry 255 is only the carry and equals entry 0 afterwards.
void RotatePaletteUp(MetalPaletteState& state);
// Every colour one index down (the old entry 255 enters at 254), then a push.
// Entry 255 equals the new entry 0 afterwards.
void RotatePaletteDown(MetalPaletteState& state);

// One direction per channel, shared by every entry the drift touches. Each
// module keeps its own for as long as it runs.
struct ChannelDirections {
  int red = -1;
  int green = -1;
  int blue = -1;
};

// Moves the selected channels of entries 0..last one step in their direction,
// turning a direction round at 255 and at 0. The record only: nothing is pushed.
void DriftLowEntries(MetalPaletteState& state, int last, bool red, bool green, bool blue,
                     ChannelDirections& directions);

// Channel choice by thirds: three draws of 1..3; each channel moves with
// chance 1/3, independently. The draws are kept because some modules also
// shape their drawing by them.
struct ThirdsChoice {
  int red = 0, green = 0, blue = 0;  // 0 until drawn

  static ThirdsChoice Draw(const RandomFraction& random);
  bool redMoves() const { return red == 1; }
  bool greenMoves() const { return green == 2; }
  bool blueMoves() const { return blue == 3; }
};

// Channel choice by turn plus fifths: the turn picks one channel that always
// moves (1 red, 2 green, 0 blue), and three draws of 1..5 let each of the
// others join with chance 1/5.
struct TurnFifthsChoice {
  int turn = 0;
  int first = 0, second = 0, third = 0;  // 0 until drawn

  // Advances the turn ((t + 1) Mod 3) and draws afresh.
  void Redraw(const RandomFraction& random);
  bool redMoves() const { return turn == 1 || first == 1; }
  bool greenMoves() const { return turn == 2 || second == 2; }
  bool blueMoves() const { return turn == 0 || third == 3; }
};

// Moves the working palette back toward `ReferencePalette`: 11 passes of steps
// of up to 8 when `delayCount` is 0 or 3000 (the two fastest speeds), else 64
// passes of single steps. `yield` runs before every entry of every pass, so
// input can end the saver in the middle; each pass ends with a push.
void FadeToReference(MetalPaletteState& state, int delayCount, const std::function<void()>& yield);

}  // namespace auralith::palette
