#include "modules/machine_counters.h"

#include "modules/sweep_offset.h"

namespace auralith::modules {

MachineFigure AdvanceMachineCounters(ModuleContext& m, MachineCounters counters) {
  if (counters.Cycle == 0) counters.Directions = palette::ChannelDirections{};
  palette::ThirdsChoice pick;  // no channel moves unless drawn in this call
  if (counters.Cycle <= 1) pick = palette::ThirdsChoice::Draw(m.random());
  counters.Cycle = Mod(counters.Cycle + 1, 7) + 1;
  palette::DriftLowEntries(m.palette, counters.Cycle, pick.redMoves(), pick.greenMoves(), pick.blueMoves(),
                           counters.Directions);
  if (m.Rnd() > 0.99 && counters.Cycle != 2) m.FadeToReference();
  counters.Offset = AdvanceSweepOffset(counters.Offset, 13, m.values().MaxX);
  MachineFigure figure{counters.Offset, 1};
  if (m.Rnd() < 0.2) figure.c = 2;
  return figure;
}

}  // namespace auralith::modules
