#include "modules/machine_shapes.h"

namespace auralith::modules {

PointPair CentreSquare(const SaverValues& v, int s) {
  return {v.CenterX - s, v.CenterY - s, v.CenterX + s, v.CenterY + s};
}

FourPairs FromCentre(const SaverValues& v, int a, int b) {
  const int cx = v.CenterX, cy = v.CenterY;
  return {
      {{cx, cy, cx + a, cy + b}, {cx, cy, cx - a, cy + b}, {cx, cy, cx + a, cy - b}, {cx, cy, cx - a, cy - b}}};
}

FourPairs Diamond(const SaverValues& v, int s, int x) {
  const int cx = v.CenterX, cy = v.CenterY;
  return {{{cx, s, v.MaxX - x, cy}, {v.MaxX - x, cy, cx, v.MaxY - s}, {cx, v.MaxY - s, x, cy}, {x, cy, cx, s}}};
}

// With MaxX 100, MaxY 80 and t 10 the first pair is (90, 80)-(0, 70).
FourPairs CornerSet(const SaverValues& v, int t) {
  return {{{v.MaxX - t, v.MaxY, 0, v.MaxY - t},
           {t, v.MaxY, v.MaxX, v.MaxY - t},
           {t, 0, v.MaxX, t},
           {v.MaxX - t, 0, 0, t}}};
}

FourPairs CrossSet(const SaverValues& v, int s) {
  const int cx = v.CenterX;
  return {{{cx, v.MaxY - s, cx + s, 0},
           {cx, v.MaxY - s, cx - s, 0},
           {cx, s, cx - s, v.MaxY},
           {cx, s, cx + s, v.MaxY}}};
}

FourPairs XSet(const SaverValues& v, int t) {
  return {
      {{0, 0, v.MaxX, t}, {v.MaxX, 0, 0, t}, {0, v.MaxY, v.MaxX, v.MaxY - t}, {v.MaxX, v.MaxY, 0, v.MaxY - t}}};
}

void DrawAsBox(Drawing& d, const PointPair& p, int colour) { d.WindowBox(p.x1, p.y1, p.x2, p.y2, colour); }

void DrawAsBoxes(Drawing& d, const FourPairs& pairs, int colour) {
  for (const PointPair& p : pairs) d.WindowBox(p.x1, p.y1, p.x2, p.y2, colour);
}

void DrawAsLines(Drawing& d, const FourPairs& pairs, int colour) {
  for (const PointPair& p : pairs) d.WindowLine(p.x1, p.y1, p.x2, p.y2, colour);
}

}  // namespace auralith::modules
