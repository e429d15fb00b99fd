// Luminarium: a burst of lines from round the centre to all four edges, drawn
// in XOR so that crossings mix their palette indices, and a lens of nested
// half-ellipses across the middle band. Drawn once; after that only the
// palette moves, until a restart is asked for.
#include "modules/half_ellipses.h"
#include "modules/module_table.h"

namespace auralith::modules {

namespace {

// Twelve lines for one value of i: eight rays from i off the centre to the
// lines of the edges, 20·i to one side, and the square of half-size 2·i.
void DrawBurst(Drawing& d, const SaverValues& v, int i) {
  const int cx = v.CenterX, cy = v.CenterY;
  DrawGroundLines(d, cx, cy, v.MaxY, i);
  d.MoveTo(cx - i, cy);
  d.LineTo(cx - 20 * i, 0);
  d.MoveTo(cx + i, cy);
  d.LineTo(cx + 20 * i, 0);
  d.MoveTo(cx - 2 * i, cy - 2 * i);
  d.LineTo(cx + 2 * i, cy - 2 * i);
  d.MoveTo(cx, cy - i);
  d.LineTo(0, cy - 20 * i);
  d.MoveTo(cx, cy + i);
  d.LineTo(0, cy + 20 * i);
  d.MoveTo(cx - 2 * i, cy - 2 * i);
  d.LineTo(cx - 2 * i, cy + 2 * i);
  d.MoveTo(cx, cy - i);
  d.LineTo(v.MaxX, cy - 20 * i);
  d.MoveTo(cx, cy + i);
  d.LineTo(v.MaxX, cy + 20 * i);
  d.MoveTo(cx + 2 * i, cy + 2 * i);
  d.LineTo(cx + 2 * i, cy - 2 * i);
}

}  // namespace

void DrawLuminarium(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();

  d.CommonStart();
  int LumCycle = 0;
  palette::ChannelDirections dirs;   // all three start at -1
  palette::TurnFifthsChoice choice;  // t = 0

  d.SetRasterModeXor(true);
  for (int i = 1; i <= v.CenterY; ++i) {
    PalettePen pen(d, i);
    DrawBurst(d, v, i);
  }
  d.SetRasterModeXor(false);

  const int q = IDiv(v.CenterY, 4);
  DrawNestedHalfEllipses(d, v.CenterX, 3 * q, 5 * q, q, 0, IDiv(v.CenterY, 2) * 3);

  for (;;) {
    d.YieldToEvents();
    if (d.RestartRequested()) return;
    d.WaitDelay(0);
    if (LumCycle <= 1) choice.Redraw(m.random());
    palette::DriftLowEntries(m.palette, 15, choice.redMoves(), choice.greenMoves(), choice.blueMoves(), dirs);
    palette::RotatePaletteUp(m.palette);
    if (m.Rnd() > 0.9999) m.FadeToReference();
    LumCycle = Mod(LumCycle + 1, 255) + 1;
    v.IgnoreInput = false;
  }
}

}  // namespace auralith::modules
