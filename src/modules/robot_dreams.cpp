// Robot Dreams: a dense four-fold figure of ellipse outlines round the centre,
// each in the colour of its two loop counters; then mostly palette animation,
// with the lowest entries drifting (turning grey when the red and green picks
// agree). Now and then a new figure goes over the old one, sometimes with a
// fan of lines from the corners.
#include <cstdint>

#include "modules/module_table.h"

namespace auralith::modules {

namespace {

struct Picks {
  int Turn = 0;
  int PickRed = 0, PickGreen = 0, PickBlue = 0;
};

void DriftChannel(std::uint8_t& value, int& direction) {
  if (value == 255) direction = -1;
  if (value == 0) direction = 1;
  value = static_cast<std::uint8_t>(value + direction);
}

// Entries 0..last, one at a time: the grey rule works on each entry right
// after its own drift and hands green's direction to red and blue before the
// next entry moves.
void DriftAndGrey(palette::MetalPaletteState& pal, int last, const Picks& p, palette::ChannelDirections& dirs) {
  const bool red = p.Turn == 1 || p.PickRed == 1;
  const bool green = p.Turn == 2 || p.PickGreen == 2;
  const bool blue = p.Turn == 0 || p.PickBlue == 3;
  const bool grey = p.PickRed == p.PickGreen;
  for (int e = 0; e <= last; ++e) {
    platform::PaletteEntry& entry = pal.MetalPalette.entries[static_cast<std::size_t>(e)];
    if (red) DriftChannel(entry.red, dirs.red);
    if (green) DriftChannel(entry.green, dirs.green);
    if (blue) DriftChannel(entry.blue, dirs.blue);
    if (grey) {
      entry.red = entry.green;
      entry.blue = entry.green;
      dirs.red = dirs.green;
      dirs.blue = dirs.green;
    }
  }
}

// One figure; the first pass (Cycle 0) always draws the ellipses and never
// the corner fan.
void DrawFigure(ModuleContext& m, const Picks& p, int Cycle) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();
  const int cx = v.CenterX, cy = v.CenterY, maxX = v.MaxX, maxY = v.MaxY;
  const int mr = p.PickRed, t = p.Turn;
  const bool fourEllipses = p.PickRed > 2 || Cycle == 0;
  const bool centred = p.PickRed > 3 || Cycle == 0;
  const bool cornerLines = p.PickRed == 4 && Cycle != 0;

  for (int Gap = IDiv(RoundHalfEven(m.Rnd() * cy), 2) + 1; Gap <= cy; ++Gap) {
    for (int Reach = 1; Reach <= cy; Reach += Gap) {
      d.YieldToEvents();
      {
        PalettePen pen(d, Gap + Reach);
        const int g = Gap, h = Reach;
        if (fourEllipses) {
          d.Ellipse(cx - h * mr, cy + g * t, cx - g * t, cy + h * mr);
          d.Ellipse(cx + h * mr, cy - g * t, cx + g * t, cy - h * mr);
          d.Ellipse(cx + h * mr, cy + g * t, cx + g * t, cy + h * mr);
          d.Ellipse(cx - h * mr, cy - g * t, cx - g * t, cy - h * mr);
        }
        if (centred)
          d.Ellipse(cx - h * p.PickGreen, cy - h * p.PickBlue, cx + h * p.PickGreen, cy + h * p.PickBlue);
        if (cornerLines) {
          d.MoveTo(0, 0);
          d.LineTo(maxX, g);
          d.MoveTo(maxX, 0);
          d.LineTo(maxX - g, maxY);
          d.MoveTo(maxX, maxY);
          d.LineTo(0, maxY - g);
          d.MoveTo(0, maxY);
          d.LineTo(g, 0);
          d.MoveTo(0, 0);
          d.LineTo(g, maxY);
          d.MoveTo(maxX, 0);
          d.LineTo(0, g);
          d.MoveTo(maxX, maxY);
          d.LineTo(maxX - g, 0);
          d.MoveTo(0, maxY);
          d.LineTo(maxX, maxY - g);
        }
      }
      v.IgnoreInput = false;
    }
  }
}

}  // namespace

void DrawRobotDreams(ModuleContext& m) {
  Drawing& d = m.drawing;

  d.CommonStart();
  int Cycle = 0;
  palette::ChannelDirections dirs;  // DirRed, DirGreen, DirBlue = -1
  Picks p;

  // Only the figure clears IgnoreInput again: after a refused password input
  // stays ignored until the next figure or restart.
  for (;;) {
    d.YieldToEvents();
    if (d.RestartRequested()) return;
    d.WaitDelay(0);
    if (Cycle <= 1) {
      p.Turn = Mod(p.Turn + 1, 3);
      p.PickRed = Draw1ToN(m.Rnd(), 5);
      p.PickGreen = Draw1ToN(m.Rnd(), 5);
      p.PickBlue = Draw1ToN(m.Rnd(), 5);
    }
    DriftAndGrey(m.palette, Cycle, p, dirs);
    // The fraction is drawn on every pass, the first one included.
    const bool fadeDrawn = m.Rnd() > 0.999;
    if (Cycle != 0 && fadeDrawn) m.FadeToReference();
    palette::RotatePaletteUp(m.palette);
    if (Cycle == 0 || (p.PickRed == p.PickBlue && Cycle == 1)) DrawFigure(m, p, Cycle);
    Cycle = Mod(Cycle + 1, 63) + 1;
  }
}

}  // namespace auralith::modules
