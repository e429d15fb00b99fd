// Warped: families of four lines whose corners slide along the window edges as
// the sweep advances, in fixed colours, so successive steps weave string-art
// surfaces; the palette still drifts and rotates at every step.
#include "modules/module_table.h"

namespace auralith::modules {

void DrawWarped(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();

  d.CommonStart();
  palette::ChannelDirections dirs;  // DirRed, DirGreen, DirBlue = -1
  palette::ThirdsChoice pick;       // PickRed, PickGreen, PickBlue = 0
  int Cycle = 0;

  for (;;) {
    if (Cycle <= 1) pick = palette::ThirdsChoice::Draw(m.random());
    const int Start = IDiv(RoundHalfEven(m.Rnd() * v.MaxY), 2);
    Cycle = Mod(Cycle + 1, 7) + 1;

    for (int Offset = Start; Offset <= v.MaxY; ++Offset) {
      d.YieldToEvents();
      d.WaitDelay(0);
      palette::DriftLowEntries(m.palette, Cycle, pick.redMoves(), pick.greenMoves(), pick.blueMoves(), dirs);
      if (m.Rnd() > 0.999 && Cycle != 2) m.FadeToReference();
      palette::RotatePaletteUp(m.palette);

      const int k = Offset, X = v.MaxX, Y = v.MaxY;
      if (pick.red == 1) {  // A: one corner on each edge, k from a window corner
        d.WindowLine(k, 0, X, k, 1);
        d.WindowLine(X, k, X - k, Y, 1);
        d.WindowLine(X - k, Y, 0, Y - k, 1);
        d.WindowLine(0, Y - k, k, 0, 1);
      }
      if (pick.green == 2 || Cycle == 2) {  // B: A's edge points to the inset rectangle
        d.WindowLine(k, 0, X - k, k, 2);
        d.WindowLine(X, k, X - k, Y - k, 2);
        d.WindowLine(X - k, Y, k, Y - k, 2);
        d.WindowLine(0, Y - k, k, k, 2);
      }
      if (pick.blue == 3) {  // C: A mirrored
        d.WindowLine(0, k, k, Y, 3);
        d.WindowLine(k, Y, X, Y - k, 3);
        d.WindowLine(X, Y - k, X - k, 0, 3);
        d.WindowLine(X - k, 0, 0, k, 3);
      }
      if (pick.red == pick.blue) {  // D: C's edge points to the inset rectangle
        d.WindowLine(0, k, k, Y - k, 4);
        d.WindowLine(k, Y, X - k, Y - k, 4);
        d.WindowLine(X, Y - k, X - k, k, 4);
        d.WindowLine(X - k, 0, k, k, 4);
      }
      v.IgnoreInput = false;
    }
  }
}

}  // namespace auralith::modules
