// Alien Machine: a growing set of boxes, rays and diamonds round the centre in
// fixed colours, one figure at most per call, while the palette rotates once
// per figure step and the lowest entries drift. On about one call in ten the
// fast routine's whole figure comes first.
#include <cmath>

#include "modules/machine_counters.h"
#include "modules/machine_shapes.h"
#include "modules/module_table.h"

namespace auralith::modules {

namespace {

void DrawAlienGroups(Drawing& d, const SaverValues& v, int s, int x, int c) {
  constexpr int fg = Drawing::kForeground;

  if (Mod(x, 2) != 0) DrawAsBox(d, CentreSquare(v, s), 1);
  else if (Mod(x, 3) != c) DrawAsBox(d, CentreSquare(v, s), fg);

  if (Mod(x, 4) != 0) DrawAsBoxes(d, FromCentre(v, s, x), 1);
  else if (Mod(x, 5) != c) DrawAsLines(d, FromCentre(v, s, x), fg);

  if (Mod(x, 6) != 0) DrawAsLines(d, FromCentre(v, s, x), 3);
  else if (Mod(x, 7) != c) DrawAsBoxes(d, FromCentre(v, s, x), 2);

  if (Mod(x, 8) != 0) DrawAsBoxes(d, FromCentre(v, x, s), 5);
  else if (Mod(x, 9) != c) DrawAsLines(d, FromCentre(v, x, s), 1);

  if (Mod(x, 10) != 0) DrawAsLines(d, FromCentre(v, x, s), fg);
  else if (Mod(x, 11) != c) DrawAsBoxes(d, FromCentre(v, x, s), 6);

  if (Mod(x, 12) != 0) DrawAsLines(d, Diamond(v, s, x), 7);
  else if (Mod(x, 20) != c) DrawAsLines(d, Diamond(v, s, x), fg);

  if (Mod(x, 14) != 0) DrawAsBoxes(d, Diamond(v, s, x), 1);
  else if (Mod(x, 15) != c) DrawAsBoxes(d, Diamond(v, s, x), fg);

  // The last two groups draw on equality, so they appear only for some offsets.
  if (Mod(x, 16) == 0) DrawAsBoxes(d, CornerSet(v, s + x), 1);
  else if (Mod(x, 17) == c) DrawAsLines(d, CrossSet(v, s), 1);

  if (Mod(x, 18) == 0) DrawAsBoxes(d, CornerSet(v, s + x), 1);
  else if (Mod(x, 19) == c) DrawAsLines(d, CrossSet(v, s), 1);
}

}  // namespace

void DrawAlienMachine(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();
  SaverWindowState& w = m.window;

  d.CommonStart();
  if (m.Rnd() > 0.9) DrawAlienMachineFast(m);
  const auto [x, c] = AdvanceMachineCounters(m, {w.AlienCycle, w.AlienOffset, w.AlienDirections});

  if (w.AlienCycle <= 1) {
    const int first = static_cast<int>(std::floor(m.Rnd() * 3.0 * x)) + 1;
    for (int s = first; s <= v.CenterY; s += c) {
      d.WaitDelay(0);
      d.YieldToEvents();
      palette::RotatePaletteUp(m.palette);
      DrawAlienGroups(d, v, s, x, c);
      v.IgnoreInput = false;
    }
  }
}

}  // namespace auralith::modules
