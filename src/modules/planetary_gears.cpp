// Planetary Gears: a fixed scene — stars, a wide band of rings at the edge, a
// swept ring of arcs and a small sun — round which pairs of planet circles
// turn, one full turn per pass, leaving traces in changing palette colours.
// Its pace is the angle step alone: it never waits.
#include <cmath>
#include <cstdint>

#include "modules/module_table.h"
#include "modules/star_field.h"
#include "modules/sweep_scenery.h"

namespace auralith::modules {

namespace {

using scenery::kFullTurn;
using scenery::kHalfTurn;
using scenery::RampPenValue;

// Speeds 3..0 step 0.005, 0.002, 0.001, 0.0005. A step of 0 would never end a
// sweep, so a setting outside 0..3 sweeps like speed 1.
double GearsAngleStep(int saverSpeed) {
  switch (saverSpeed) {
    case 3:
      return 0.005;
    case 2:
      return 0.002;
    case 0:
      return 0.0005;
    default:
      return 0.001;
  }
}

void DriftChannel(std::uint8_t& value, int& direction) {
  if (value == 255) direction = -1;
  if (value == 0) direction = 1;
  value = static_cast<std::uint8_t>(value + direction);
}

// The channel drift on entries first..last only (the shared drift always
// starts at entry 0); red, green, blue in turn for each entry.
void DriftEntries(palette::MetalPaletteState& state, int first, int last, bool red, bool green, bool blue,
                  palette::ChannelDirections& dirs) {
  auto& e = state.MetalPalette.entries;
  for (int i = first; i <= last; ++i) {
    if (red) DriftChannel(e[static_cast<std::size_t>(i)].red, dirs.red);
    if (green) DriftChannel(e[static_cast<std::size_t>(i)].green, dirs.green);
    if (blue) DriftChannel(e[static_cast<std::size_t>(i)].blue, dirs.blue);
  }
}

struct Point {
  double x, y;
};

}  // namespace

void DrawPlanetaryGears(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();

  d.CommonStart();
  const double AngleStep = GearsAngleStep(m.SaverSpeed);
  const int SweepRadius = IDiv(v.CenterY, 9);
  const int PlanetRadius = IDiv(RoundHalfEven(0.75 * v.CenterY), 2);
  const int OrbitRadius = IDiv(RoundHalfEven(1.15 * v.CenterY), 2);
  palette::ChannelDirections dirs;  // DirRed, DirGreen, DirBlue = -1
  palette::ThirdsChoice pick;       // PickRed, PickGreen, PickBlue = 0

  scenery::DrawStarField(d, 0, 1600, /*yieldEach=*/true);

  const int lastRing = RoundHalfEven(0.95 * v.MaxY + 10);
  for (int r = RoundHalfEven(0.95 * v.CenterY); r <= lastRing; ++r) {
    PalettePen pen(d, RampPenValue(r));
    d.Ellipse(v.CenterX - r, v.CenterY - r, v.CenterX + r, v.CenterY + r);
  }
  scenery::DrawSweptRing(d, SweepRadius, AngleStep);
  scenery::DrawConcentricCircles(d, IDiv(RoundHalfEven(0.32 * v.CenterY), 2));

  // On a window one or two rows high CenterY is 0; the pass counter then wraps
  // at 1, so the channels are drawn afresh every pass.
  const int cycleLength = v.CenterY > 0 ? v.CenterY : 1;
  int Cycle = 0;

  // Where a planet centre is at angle t on the orbit, and on its far side.
  const auto onOrbit = [&](double t) {
    return Point{v.CenterX + OrbitRadius * std::sin(t), v.CenterY + OrbitRadius * std::cos(t)};
  };
  const auto oppositeOnOrbit = [&](double t) {
    return Point{v.CenterX - OrbitRadius * std::sin(t), v.CenterY - OrbitRadius * std::cos(t)};
  };
  const auto drawPlanet = [&](Point centre) {
    d.Ellipse(RoundHalfEven(centre.x - PlanetRadius), RoundHalfEven(centre.y - PlanetRadius),
              RoundHalfEven(centre.x + PlanetRadius), RoundHalfEven(centre.y + PlanetRadius));
  };

  for (;;) {
    d.YieldToEvents();
    if (d.RestartRequested()) return;
    if (Cycle <= 1) pick = palette::ThirdsChoice::Draw(m.random());
    Cycle = Mod(Cycle + 1, cycleLength) + 1;
    const int Pairing = static_cast<int>(std::floor(m.Rnd() * 3));

    for (double Angle = 0.0; Angle <= kFullTurn; Angle += AngleStep) {
      d.YieldToEvents();
      PalettePen pen(d, RampPenValue(RoundHalfEven(Angle * 100.0)));
      switch (Pairing) {
        case 0:
          drawPlanet(onOrbit(Angle));
          drawPlanet(oppositeOnOrbit(kFullTurn - Angle));
          break;
        case 1:
          drawPlanet(onOrbit(Angle));
          drawPlanet(onOrbit(Angle - kHalfTurn));
          break;
        default:
          drawPlanet(oppositeOnOrbit(kFullTurn - Angle));
          drawPlanet(oppositeOnOrbit(kHalfTurn - Angle));
          break;
      }
      // Every 32 ten-thousandths of a turn the few middle entries drift (with
      // the channel rule turned round) and the palette moves on.
      if (Mod(RoundHalfEven(Angle * 10000.0), 32) == 0) {
        DriftEntries(m.palette, 10, 15, !pick.redMoves(), !pick.greenMoves(), !pick.blueMoves(), dirs);
        palette::RotatePaletteUp(m.palette);
      }
    }
    if (m.Rnd() > 0.95) m.FadeToReference();
    v.IgnoreInput = false;
  }
}

}  // namespace auralith::modules
