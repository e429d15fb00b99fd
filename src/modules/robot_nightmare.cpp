// Robot Nightmare: one shrinking sweep of boxes and line fans in fixed colours
// per call. The window's Phase, advanced by 13 per call, picks through a chain
// of remainder tests which of eleven pattern groups appear; the palette
// rotates at every step and the lowest entries drift.
#include <cmath>

#include "modules/machine_shapes.h"
#include "modules/module_table.h"
#include "modules/sweep_offset.h"

namespace auralith::modules {

namespace {

constexpr int kBlack = 0;

void DrawNightmareGroups(Drawing& d, const SaverValues& v, int h, int p, int s) {
  constexpr int fg = Drawing::kForeground;

  if (Mod(p, 13) == 0) DrawAsBox(d, CentreSquare(v, h), 1);
  else if (Mod(p, 21) == s) DrawAsBox(d, CentreSquare(v, h), fg);

  // S1 reaches h across and p up and down; S2 the other way round.
  if (Mod(p, 20) == 4) DrawAsBoxes(d, FromCentre(v, h, p), 1);
  else if (Mod(p, 19) == s) DrawAsLines(d, FromCentre(v, h, p), 2);

  if (Mod(p, 18) == 0) DrawAsLines(d, FromCentre(v, h, p), 3);
  else if (Mod(p, 17) == s) DrawAsBoxes(d, FromCentre(v, h, p), 4);

  if (Mod(p, 16) == 0) DrawAsBoxes(d, FromCentre(v, p, h), 5);
  else if (Mod(p, 15) == s) DrawAsLines(d, FromCentre(v, p, h), 6);

  if (Mod(p, 14) == 0) DrawAsLines(d, FromCentre(v, p, h), 8);
  else if (Mod(p, 13) == s) DrawAsBoxes(d, FromCentre(v, p, h), 9);

  if (Mod(p, 12) == 0) DrawAsLines(d, Diamond(v, h, p), 1);
  else if (Mod(p, 11) == s) DrawAsLines(d, Diamond(v, h, p), fg);

  if (Mod(p, 10) == 0) DrawAsBoxes(d, Diamond(v, h, p), 1);
  else if (Mod(p, 9) == s) DrawAsBoxes(d, Diamond(v, h, p), fg);

  if (Mod(p, 7) == s) DrawAsLines(d, CrossSet(v, h), 1);
  if (Mod(p, 5) == s) DrawAsLines(d, CrossSet(v, h), kBlack);
  if (Mod(p, 3) == s) DrawAsLines(d, XSet(v, h + p), kBlack);
  if (Mod(p, 23) == s) DrawAsLines(d, XSet(v, h + p), 1);
}

}  // namespace

void DrawRobotNightmare(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();
  SaverWindowState::RobotNightmareCounters& n = m.window.Nightmare;

  d.CommonStart();
  if (n.Cycle == 0) n.Directions = palette::ChannelDirections{};  // DirRed, DirGreen, DirBlue = -1
  palette::ThirdsChoice pick;  // PickRed, PickGreen, PickBlue stay 0 unless drawn now
  if (n.Cycle <= 1) pick = palette::ThirdsChoice::Draw(m.random());
  n.Cycle = Mod(n.Cycle + 1, 7) + 1;
  n.Phase = AdvanceSweepOffset(n.Phase, 13, v.MaxX);
  int Stride = 1;
  if (m.Rnd() < 0.2) Stride = 2;
  palette::DriftLowEntries(m.palette, n.Cycle, pick.redMoves(), pick.greenMoves(), pick.blueMoves(), n.Directions);
  if (m.Rnd() > 0.95 && n.Cycle != 2) m.FadeToReference();

  const int last = static_cast<int>(std::floor(m.Rnd() * 3.0 * n.Phase));
  for (int Reach = v.CenterY; Reach >= last; Reach -= Stride) {
    d.YieldToEvents();
    palette::RotatePaletteUp(m.palette);
    d.WaitDelay(0);
    DrawNightmareGroups(d, v, Reach, n.Phase, Stride);
    v.IgnoreInput = false;
  }
}

}  // namespace auralith::modules
