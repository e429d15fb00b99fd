// Ringworld: on a cleared window with stars, a small globe of half-ellipse
// meridians inside a looping ring drawn pixel by pixel and thickened by seven
// diagonal copies. The ring's first half goes down before the globe and its
// second half after, so it passes behind the globe and then in front. Then
// only the palette moves, until a rare fade ends the picture.
#include <cmath>

#include "modules/module_table.h"
#include "modules/star_field.h"

namespace auralith::modules {

namespace {

constexpr double kHalfTurn = 3.1416;
constexpr double kRingStep = 0.001;

struct RingCurve {
  int FreqX = 0;
  int FreqY = 0;
};

// Draws until the pair is one of the twelve the ring accepts: FreqY odd and
// different from FreqX.
RingCurve DrawFrequencies(ModuleContext& m) {
  RingCurve c;
  do {
    c.FreqX = Draw1ToN(m.Rnd(), 5);
    c.FreqY = Draw1ToN(m.Rnd(), 5);
  } while (!(c.FreqX != c.FreqY && Mod(c.FreqY, 2) == 1));
  return c;
}

// One half of the ring, seven copies shifted along the diagonal. The back half
// (`from` = -pi) yields at every pixel; the front half (`from` = 0) does not.
// The colour counts thousandths of a radian from the half's own start.
void DrawRingHalf(Drawing& d, const RingCurve& c, double from, bool yieldEach) {
  const SaverValues& v = d.values();
  const int rx = IDiv(v.CenterX, 2);
  const int ry = IDiv(v.CenterY, 2);
  const double to = from + kHalfTurn;
  for (int Offset = -3; Offset <= 3; ++Offset) {
    for (double Angle = from; Angle <= to; Angle += kRingStep) {
      if (yieldEach) d.YieldToEvents();
      const double u = std::cos(c.FreqX * Angle);
      const double w = std::sin(c.FreqY * Angle);
      const int x = RoundHalfEven(v.CenterX + rx * u + Offset);
      const int y = RoundHalfEven(v.CenterY + ry * w + Offset);
      const int colour = Mod(RoundHalfEven((Angle - from) * 1000.0), 256);
      d.SetPixel(x, y, platform::PALETTEINDEX(colour));
    }
  }
}

// The globe: half-ellipse meridians of every half-width from CenterY \ 4 to
// its negative, first the left halves, then the right halves.
void DrawGlobe(Drawing& d) {
  const SaverValues& v = d.values();
  const int cx = v.CenterX;
  const int quarter = IDiv(v.CenterY, 4);
  const int top = quarter * 3;
  const int bottom = quarter * 5;
  const int below = IDiv(v.CenterY, 2) * 3;  // a point under the globe on the centre line
  for (int Width = quarter; Width >= -quarter; --Width) {
    PalettePen pen(d, Mod(Width + quarter + 1, 256));
    d.Arc(cx - Width + 1, top, cx + Width + 1, bottom, cx, 0, cx, below);
  }
  for (int Width = -quarter; Width <= quarter; ++Width) {
    PalettePen pen(d, Mod(Width + quarter - 1, 256));
    d.Arc(cx - Width - 1, top, cx + Width - 1, bottom, cx, below, cx, 0);
  }
}

}  // namespace

void DrawRingworld(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();

  // The only module that clears on entry: it leaves its picture up when it
  // returns, so a restart finds the old one here.
  v.IgnoreInput = false;
  d.YieldToEvents();
  d.ClearWindow();
  d.WindowPixel(0, 0);
  int Cycle = 0;
  palette::ChannelDirections dirs;  // DirRed, DirGreen, DirBlue = -1
  palette::TurnFifthsChoice pick;   // Turn and PickRed, PickGreen, PickBlue = 0

  const RingCurve curve = DrawFrequencies(m);
  scenery::DrawStarField(d, 0, 800, /*yieldEach=*/true);
  DrawRingHalf(d, curve, -kHalfTurn, /*yieldEach=*/true);
  DrawGlobe(d);
  DrawRingHalf(d, curve, 0.0, /*yieldEach=*/false);

  for (;;) {
    d.YieldToEvents();
    if (d.RestartRequested(Drawing::OnRestart::KeepPicture)) return;
    d.WaitDelay(0);
    if (Cycle <= 1) pick.Redraw(m.random());
    palette::DriftLowEntries(m.palette, 7, pick.redMoves(), pick.greenMoves(), pick.blueMoves(), dirs);
    palette::RotatePaletteUp(m.palette);
    Cycle = Mod(Cycle + 1, 255) + 1;
    if (m.Rnd() > 0.9999) {
      m.FadeToReference();
      return;
    }
    v.IgnoreInput = false;
  }
}

}  // namespace auralith::modules
