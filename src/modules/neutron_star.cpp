// Neutron Star: families of ellipse outlines growing round the centre, one
// palette colour per step, while the palette rotates and the lowest entries
// drift; once in fifteen cycles a spinning pair turns with the step.
#include <cmath>

#include "modules/module_table.h"

namespace auralith::modules {

// Each pass of the outer loop sets Cycle, Spread and a starting size, and the inner loop then
// draws one set of ellipses per size. Spread refers to the window state, so the next call
// continues from it.
void DrawNeutronStar(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();
  int& Spread = m.window.Spread;

  d.CommonStart();
  palette::ChannelDirections dirs;  // DirRed, DirGreen, DirBlue = -1
  palette::ThirdsChoice pick;       // PickRed, PickGreen, PickBlue = 0
  int Cycle = 0;

  for (;;) {
    if (Cycle <= 1) pick = palette::ThirdsChoice::Draw(m.random());
    // Cycle runs 2, 4 to 14, then 1, 3 to 15, and back to 2, so pick is redrawn once in fifteen
    // passes, after Cycle 1.
    Cycle = Mod(Cycle + 1, 15) + 1;
    // The test avoids a remainder by zero; with MaxX 640, 627 becomes 20.
    Spread = v.MaxX > 0 ? Mod(Spread + 33, v.MaxX) : 0;
    if (Spread == 0) Spread = 1;
    const int Start = static_cast<int>(std::floor(m.Rnd() * v.MaxY));

    for (int Size = Start; Size <= v.MaxY; ++Size) {
      d.YieldToEvents();
      d.WaitDelay(0);
      palette::DriftLowEntries(m.palette, Cycle, pick.redMoves(), pick.greenMoves(), pick.blueMoves(), dirs);
      // About one step in 2000 fades; Rnd comes first, so a number is drawn even when Cycle is 2.
      if (m.Rnd() > 0.9995 && Cycle != 2) m.FadeToReference();
      palette::RotatePaletteUp(m.palette);

      {
        PalettePen pen(d, Size);
        const int cx = v.CenterX, cy = v.CenterY, s = Spread, k = Size;
        if (Cycle == 4) {
          // Size serves as an angle in radians, so the pair turns one radian per step.
          const double c = s * std::cos(k), sn = s * std::sin(k);
          d.Ellipse(RoundHalfEven(cx - c), RoundHalfEven(cy - sn), RoundHalfEven(cx + c), RoundHalfEven(cy + sn));
          d.Ellipse(RoundHalfEven(cx - sn), RoundHalfEven(cy - c), RoundHalfEven(cx + sn), RoundHalfEven(cy + c));
        }
        if (pick.green != 2) {
          d.Ellipse(cx - s, cy - k, cx + s, cy + k);
          d.Ellipse(cx - k, cy - s, cx + k, cy + s);
        }
        if (pick.blue != 3) {
          d.Ellipse(cx - s, cy - s, cx + k, cy + k);
          d.Ellipse(cx - k, cy - k, cx + s, cy + s);
          d.Ellipse(cx + s, cy - s, cx - k, cy + k);
          d.Ellipse(cx - s, cy + s, cx + k, cy - k);
        }
        if (pick.red != pick.green) {
          // These boxes lie between offsets Spread and Size on each diagonal, and shrink to a
          // point when the two are equal.
          d.Ellipse(cx + s, cy + s, cx + k, cy + k);
          d.Ellipse(cx - s, cy - s, cx - k, cy - k);
          d.Ellipse(cx - s, cy + s, cx - k, cy + k);
          d.Ellipse(cx + s, cy - s, cx + k, cy - k);
        }
        if (pick.green != pick.blue) {
          d.Ellipse(cx - s, cy - s, cx + s, cy + s);
          d.Ellipse(cx - k, cy - k, cx + k, cy + k);
        }
      }
      v.IgnoreInput = false;
    }
  }
}

}  // namespace auralith::modules
