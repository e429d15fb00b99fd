// The scenery Pulsar and Planetary Gears share: pens restricted to palette
// indices 20..235, the ring of arcs swept round the centre, and the disc of
// concentric circles over it.
#pragma once

#include "modules/drawing.h"

namespace auralith::modules::scenery {

// One full turn of the sweeps, in radians (the value both modules loop to).
inline constexpr double kFullTurn = 6.2832;
inline constexpr double kHalfTurn = 3.1416;

// The palette value the pen for value v draws with: (v Mod 216) + 20, so these
// pens stay off the lowest twenty and the highest twenty entries.
constexpr int RampPenValue(int v) { return Mod(v, 216) + 20; }

// -1, 0 or +1.
constexpr int Sgn(double x) { return (x > 0.0) - (x < 0.0); }

// For Angle from 0 to a full turn in steps of `angleStep`: a yield, then one
// Arc on the circle of radius R = `sweepRadius` whose centre C goes round the
// window centre at distance R, from the window centre to C + (Sgn(sin a) R,
// Sgn(cos a) R), with the pen for value Round(Angle * 100).
void DrawSweptRing(Drawing& d, int sweepRadius, double angleStep);

// For j from 1 to `last` in steps of 2, with the pen for value j: the circle
// with corners (CenterX + j, CenterY + j) and (CenterX - j, CenterY - j).
void DrawConcentricCircles(Drawing& d, int last);

}  // namespace auralith::modules::scenery
