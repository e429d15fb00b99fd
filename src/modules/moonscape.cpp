// Moonscape: a white horizon, a starry sky, a ground of palette lines running
// into the horizon and a planet of nested half-ellipses, drawn once. Then a
// block of sky flickers along a rising diagonal while the palette drifts and
// rotates, until a restart is asked for.
#include <cmath>

#include "modules/half_ellipses.h"
#include "modules/module_table.h"

namespace auralith::modules {

namespace {

int Sign(double x) { return (x > 0) - (x < 0); }

}  // namespace

void DrawMoonscape(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();
  const int cx = v.CenterX, cy = v.CenterY;
  const int q = IDiv(cy, 4);

  d.CommonStart();
  int MoonCycle = 0;
  palette::ChannelDirections dirs;   // all three start at -1
  palette::TurnFifthsChoice choice;  // t and d1..d3 start at 0
  int h = 0;                         // side of the climb, 0 until drawn

  for (int i = 1; i <= IDiv(cy, 2); ++i) {
    d.WindowLine(0, cy, v.MaxX, cy, 15);
    for (int star = 0; star < 2; ++star) {
      const int x = static_cast<int>(std::floor(m.Rnd() * v.MaxX));
      const int y = static_cast<int>(std::floor(m.Rnd() * cy));
      d.WindowPixel(x, y, Mod(i, 16));
    }
    PalettePen pen(d, i);
    DrawGroundLines(d, cx, cy, v.MaxY, i);
  }

  const int planetX = IDiv(cx, 2);
  DrawNestedHalfEllipses(d, planetX, q, 3 * q, q, 0, cy);

  const int blockWidth = IDiv(cx, 8), blockHeight = IDiv(cy, 8);
  for (;;) {
    d.YieldToEvents();
    if (d.RestartRequested()) return;
    // The block is XORed on for the wait and XORed off again after it, so the
    // scene underneath comes back exactly.
    const int d1 = choice.first, d2 = choice.second;
    const bool showBlock = choice.third < 5;
    const int xd = cx + h * (MoonCycle + d1 * d1 * d1);
    const int yd = (cy - q) - MoonCycle;
    const int xs = cx + d2 * d2 * d2;
    if (showBlock) d.BitBlt(xd, yd, blockWidth, blockHeight, xs, 1, platform::SRCINVERT);
    d.WaitDelay(750);
    if (showBlock) d.BitBlt(xd, yd, blockWidth, blockHeight, xs, 1, platform::SRCINVERT);

    if (MoonCycle <= 1) {
      h = Sign(m.Rnd() - 0.5);
      choice.Redraw(m.random());
    }
    palette::DriftLowEntries(m.palette, 7, choice.redMoves(), choice.greenMoves(), choice.blueMoves(), dirs);
    palette::RotatePaletteUp(m.palette);
    if (m.Rnd() > 0.9999) m.FadeToReference();
    MoonCycle = Mod(MoonCycle + 1, 255) + 1;
    v.IgnoreInput = false;
  }
}

}  // namespace auralith::modules
