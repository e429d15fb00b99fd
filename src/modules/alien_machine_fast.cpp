// Alien Machine, fast routine: at most one sparse figure of boxes and lines in
// fixed colours per call, most shape groups drawn only for particular offsets.
// Runs on every tick at the fastest speed, and now and then from the slow
// routine; either way it carries its own counter, offset and directions.
#include <cmath>

#include "modules/machine_counters.h"
#include "modules/machine_shapes.h"
#include "modules/module_table.h"

namespace auralith::modules {

namespace {

void DrawFastGroups(Drawing& d, const SaverValues& v, int s, int x, int c) {
  constexpr int fg = Drawing::kForeground;

  if (Mod(x, 13) == 0) DrawAsBox(d, CentreSquare(v, s), 1);
  else if (Mod(x, 21) == c) DrawAsBox(d, CentreSquare(v, s), fg);

  if (Mod(x, 20) == 4) DrawAsBoxes(d, FromCentre(v, s, x), 1);
  else if (Mod(x, 19) == c) DrawAsLines(d, FromCentre(v, s, x), 2);

  if (Mod(x, 18) == 0) DrawAsLines(d, FromCentre(v, s, x), 3);
  else if (Mod(x, 17) == c) DrawAsBoxes(d, FromCentre(v, s, x), 4);

  if (Mod(x, 16) == 0) DrawAsBoxes(d, FromCentre(v, x, s), 5);
  else if (Mod(x, 15) == c) DrawAsLines(d, FromCentre(v, x, s), 6);

  if (Mod(x, 14) == 0) DrawAsLines(d, FromCentre(v, x, s), 8);
  else if (Mod(x, 13) == c) DrawAsBoxes(d, FromCentre(v, x, s), 9);

  if (Mod(x, 12) == 0) DrawAsLines(d, Diamond(v, s, x), 1);
  if (Mod(x, 10) == 0) DrawAsBoxes(d, Diamond(v, s, x), 1);
  if (Mod(x, 7) == c) DrawAsLines(d, CrossSet(v, s), 1);
  if (Mod(x, 23) == c) DrawAsLines(d, XSet(v, s + x), 1);
}

}  // namespace

void DrawAlienMachineFast(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();
  SaverWindowState& w = m.window;

  d.CommonStart();
  const auto [x, c] = AdvanceMachineCounters(m, {w.FastCycle, w.FastOffset, w.FastDirections});

  if (w.FastCycle != 2) {
    const int first = static_cast<int>(std::floor(m.Rnd() * 3.0 * x)) + 1;
    for (int s = first; s <= v.CenterY; s += c) {
      d.YieldToEvents();
      palette::RotatePaletteUp(m.palette);
      d.WaitDelay(0);
      DrawFastGroups(d, v, s, x, c);
      v.IgnoreInput = false;
    }
  }
}

}  // namespace auralith::modules
