// Pulsar: one still picture — stars, a ring of arcs swept round the centre and
// a disc of concentric circles — that afterwards only pulses through the
// palette: the lowest eight entries drift and the palette turns one place per
// pass.
#include "modules/module_table.h"
#include "modules/star_field.h"
#include "modules/sweep_scenery.h"

namespace auralith::modules {

namespace {

// The two fastest speeds sweep coarsely; every other setting, including one
// outside 0..3, gets the dense sweep.
double PulsarAngleStep(int saverSpeed) { return saverSpeed == 3 || saverSpeed == 2 ? 0.005 : 0.0005; }

}  // namespace

void DrawPulsar(ModuleContext& m) {
  Drawing& d = m.drawing;
  SaverValues& v = m.values();

  d.CommonStart();
  const double AngleStep = PulsarAngleStep(m.SaverSpeed);
  const int SweepRadius = IDiv(v.CenterY, 2);
  palette::ChannelDirections dirs;  // DirRed, DirGreen, DirBlue = -1
  palette::ThirdsChoice pick;       // PickRed, PickGreen, PickBlue = 0

  scenery::DrawStarField(d, 1, 800, /*yieldEach=*/false);
  scenery::DrawSweptRing(d, SweepRadius, AngleStep);
  scenery::DrawConcentricCircles(d, RoundHalfEven(0.9 * v.CenterY));
  int Cycle = 0;

  for (;;) {
    d.YieldToEvents();
    if (d.RestartRequested()) return;
    if (Cycle <= 1) pick = palette::ThirdsChoice::Draw(m.random());
    Cycle = Mod(Cycle + 1, 121) + 1;
    d.WaitDelay(0);
    palette::DriftLowEntries(m.palette, 7, pick.redMoves(), pick.greenMoves(), pick.blueMoves(), dirs);
    if (m.Rnd() > 0.9999) m.FadeToReference();
    palette::RotatePaletteUp(m.palette);
    v.IgnoreInput = false;
  }
}

}  // namespace auralith::modules
