// Electric Pizza: sweeps a size from a random row down to the bottom and, for
// each size, draws a centre cross, quarter ellipses on the four corners and
// half ellipses on the left and right edge middles, each set in the palette
// colour of its own value, while the palette rotates upward.
#include <cmath>

#include "modules/centre_cross_ellipses.h"
#include "modules/module_table.h"
#include "modules/sweep_offset.h"

namespace auralith::modules {

void DrawElectricPizza(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();
  int& PizzaOffset = m.window.PizzaOffset;

  d.CommonStart();
  palette::ChannelDirections dirs;  // red, green, blue = -1
  palette::ThirdsChoice pick;       // d1, d2, d3
  int PizzaCycle = 0;

  for (;;) {
    if (PizzaCycle <= 1) pick = palette::ThirdsChoice::Draw(m.random());
    PizzaCycle = Mod(PizzaCycle + 1, 7) + 1;
    PizzaOffset = AdvanceSweepOffset(PizzaOffset, 33, v.MaxX);
    const int b = static_cast<int>(std::floor(m.Rnd() * v.MaxY));

    for (int s = b; s <= v.MaxY; ++s) {
      d.YieldToEvents();
      d.WaitDelay(0);
      palette::DriftLowEntries(m.palette, PizzaCycle, pick.redMoves(), pick.greenMoves(), pick.blueMoves(), dirs);
      if (m.Rnd() > 0.9995 && PizzaCycle != 2) m.FadeToReference();
      palette::RotatePaletteUp(m.palette);

      const int cx = v.CenterX, cy = v.CenterY, x = PizzaOffset, X = v.MaxX, Y = v.MaxY;
      if (pick.red != 1) {
        PalettePen pen(d, s);
        DrawCentreCrossEllipses(d, cx, cy, x, s);
      }
      if (pick.green != 2) {  // wide quarters on the corners
        PalettePen pen(d, x + s);
        d.Ellipse(-s, -x, s, x);
        d.Ellipse(X - s, -x, X + s, x);
        d.Ellipse(-s, Y - x, s, Y + x);
        d.Ellipse(X - s, Y - x, X + s, Y + x);
      }
      if (pick.blue != 3) {  // tall quarters on the corners
        PalettePen pen(d, s);
        d.Ellipse(-x, -s, x, s);
        d.Ellipse(X - x, -s, X + x, s);
        d.Ellipse(-x, Y - s, x, Y + s);
        d.Ellipse(X - x, Y - s, X + x, Y + s);
      }
      if (pick.red != pick.green) {  // halves on the left and right edge middles
        PalettePen pen(d, s + x);
        d.Ellipse(-x, cy - s, x, cy + s);
        d.Ellipse(X - x, cy - s, X + x, cy + s);
      }
      v.IgnoreInput = false;
    }
  }
}

}  // namespace auralith::modules
