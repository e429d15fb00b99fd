#include "modules/sweep_scenery.h"

#include <cmath>

namespace auralith::modules::scenery {

void DrawSweptRing(Drawing& d, int sweepRadius, double angleStep) {
  const SaverValues& v = d.values();
  const double R = sweepRadius;
  // The angle is summed step by step, as a counted loop over a fraction would.
  for (double Angle = 0.0; Angle <= kFullTurn; Angle += angleStep) {
    d.YieldToEvents();
    PalettePen pen(d, RampPenValue(RoundHalfEven(Angle * 100.0)));
    const double sinA = std::sin(Angle);
    const double cosA = std::cos(Angle);
    const double cx = v.CenterX + R * sinA;
    const double cy = v.CenterY + R * cosA;
    d.Arc(RoundHalfEven(cx - R), RoundHalfEven(cy - R), RoundHalfEven(cx + R), RoundHalfEven(cy + R), v.CenterX,
          v.CenterY, RoundHalfEven(cx + Sgn(sinA) * R), RoundHalfEven(cy + Sgn(cosA) * R));
  }
}

void DrawConcentricCircles(Drawing& d, int last) {
  const SaverValues& v = d.values();
  // Even radii are skipped, and a last below 1 draws nothing.
  for (int j = 1; j <= last; j += 2) {
    PalettePen pen(d, RampPenValue(j));
    d.Ellipse(v.CenterX + j, v.CenterY + j, v.CenterX - j, v.CenterY - j);
  }
}

}  // namespace auralith::modules::scenery
