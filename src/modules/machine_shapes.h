// The box-and-line figures shared by the machine modules (Alien Machine, its
// fast routine, Robot Nightmare, and the corner boxes of Cosmic Cage).
//
// Each builder returns point pairs only; DrawAsBoxes / DrawAsLines then draw a
// set with the window's own methods in one fixed colour (0..15) or in
// Drawing::kForeground. A caller that wants pen lines instead can walk the
// pairs with MoveTo/LineTo itself.
//
// Notation used by every builder: CX = CenterX, CY = CenterY, and the pairs
// come in the order the figures are drawn.
#pragma once

#include <array>

#include "modules/drawing.h"

namespace auralith::modules {

// Two points: the ends of a line or the opposite corners of a box.
struct PointPair {
  int x1, y1, x2, y2;
  friend bool operator==(const PointPair&, const PointPair&) = default;
};

using FourPairs = std::array<PointPair, 4>;

// Centre square of half-size s: (CX - s, CY - s)-(CX + s, CY + s).
PointPair CentreSquare(const SaverValues& v, int s);

// "4 Boxes / 4 Lines from the centre to (CX +- a, CY +- b)": one end at the
// centre, the other at (CX + a, CY + b), (CX - a, CY + b), (CX + a, CY - b),
// (CX - a, CY - b) in turn.
FourPairs FromCentre(const SaverValues& v, int a, int b);

// Diamond with top at row s and sides at columns x and MaxX - x:
// (CX, s)-(MaxX - x, CY), (MaxX - x, CY)-(CX, MaxY - s),
// (CX, MaxY - s)-(x, CY), (x, CY)-(CX, s).
FourPairs Diamond(const SaverValues& v, int s, int x);

// Corner set of reach t (t = s + x in the modules):
// (MaxX - t, MaxY)-(0, MaxY - t), (t, MaxY)-(MaxX, MaxY - t),
// (t, 0)-(MaxX, t), (MaxX - t, 0)-(0, t).
FourPairs CornerSet(const SaverValues& v, int t);

// Cross of slants through the centre column:
// (CX, MaxY - s)-(CX + s, 0), (CX, MaxY - s)-(CX - s, 0),
// (CX, s)-(CX - s, MaxY), (CX, s)-(CX + s, MaxY).
FourPairs CrossSet(const SaverValues& v, int s);

// X set (corner fans) of reach t:
// (0, 0)-(MaxX, t), (MaxX, 0)-(0, t), (0, MaxY)-(MaxX, MaxY - t),
// (MaxX, MaxY)-(0, MaxY - t).
FourPairs XSet(const SaverValues& v, int t);

// WindowBox / WindowLine for each pair in order, all in `colour`.
void DrawAsBox(Drawing& d, const PointPair& pair, int colour);
void DrawAsBoxes(Drawing& d, const FourPairs& pairs, int colour);
void DrawAsLines(Drawing& d, const FourPairs& pairs, int colour);

}  // namespace auralith::modules
