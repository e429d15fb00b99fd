// Cosmic Cage: sweeps a size from the bottom of the screen upward and, for each
// size, draws a cage of lines from the four corners and sets of ellipses round
// the centre in the palette colour of the size, while the palette rotates
// downward; some sweeps add four boxes in a fixed blue.
#include <cmath>

#include "modules/centre_cross_ellipses.h"
#include "modules/machine_shapes.h"
#include "modules/module_table.h"
#include "modules/sweep_offset.h"

namespace auralith::modules {

namespace {

void Line(Drawing& d, int x1, int y1, int x2, int y2) {
  d.MoveTo(x1, y1);
  d.LineTo(x2, y2);
}

// Eight lines, each from a screen corner to a point s along an opposite edge.
void DrawCage(Drawing& d, int X, int Y, int s) {
  Line(d, 0, 0, X, s);
  Line(d, X, 0, X - s, Y);
  Line(d, X, Y, 0, Y - s);
  Line(d, 0, Y, s, 0);
  Line(d, 0, 0, s, Y);
  Line(d, X, 0, 0, s);
  Line(d, X, Y, X - s, 0);
  Line(d, 0, Y, X, Y - s);
}

}  // namespace

void DrawCosmicCage(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();
  int& CageOffset = m.window.CageOffset;

  d.CommonStart();
  palette::ChannelDirections dirs;  // red, green, blue = -1
  palette::ThirdsChoice pick;       // d1, d2, d3
  int CageCycle = 0;

  for (;;) {
    if (CageCycle <= 1) pick = palette::ThirdsChoice::Draw(m.random());
    CageCycle = Mod(CageCycle + 1, 7) + 1;
    CageOffset = AdvanceSweepOffset(CageOffset, 33, v.MaxX);
    const int e = static_cast<int>(std::floor(m.Rnd() * v.MaxY));

    for (int s = v.MaxY; s >= e; --s) {
      d.YieldToEvents();
      d.WaitDelay(0);
      palette::DriftLowEntries(m.palette, CageCycle, pick.redMoves(), pick.greenMoves(), pick.blueMoves(), dirs);
      if (m.Rnd() > 0.9995 && CageCycle != 2) m.FadeToReference();
      palette::RotatePaletteDown(m.palette);

      const int cx = v.CenterX, cy = v.CenterY, x = CageOffset;
      {
        PalettePen pen(d, s);
        if (pick.red == pick.green || CageCycle == 4) DrawCage(d, v.MaxX, v.MaxY, s);
        if (pick.red != 1) DrawCentreCrossEllipses(d, cx, cy, x, s);
        if (pick.green != 2) {  // spanning from the offset on one side to the size on the other
          d.Ellipse(cx - x, cy - x, cx + s, cy + s);
          d.Ellipse(cx - s, cy - s, cx + x, cy + x);
          d.Ellipse(cx + x, cy - x, cx - s, cy + s);
          d.Ellipse(cx - x, cy + x, cx + s, cy - s);
        }
        if (pick.blue != 3) {  // one in each diagonal direction
          d.Ellipse(cx + x, cy + x, cx + s, cy + s);
          d.Ellipse(cx - x, cy - x, cx - s, cy - s);
          d.Ellipse(cx - x, cy + x, cx - s, cy + s);
          d.Ellipse(cx + x, cy - x, cx + s, cy - s);
        }
        if (pick.green != pick.blue) {  // two circles about the centre
          d.Ellipse(cx - x, cy - x, cx + x, cy + x);
          d.Ellipse(cx - s, cy - s, cx + s, cy + s);
        }
      }
      if (pick.red == pick.blue || CageCycle == 4) DrawAsBoxes(d, CornerSet(v, s + x), 1);
      v.IgnoreInput = false;
    }
  }
}

}  // namespace auralith::modules
