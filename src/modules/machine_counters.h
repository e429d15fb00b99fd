// The start both Alien Machine routines share after their common start: the
// call counter, the low-entry drift, the rare fade and the figure offset. Each
// routine keeps its own counter, offset and directions in the saver window.
#pragma once

#include "modules/module_context.h"

namespace auralith::modules {

struct MachineCounters {
  int& Cycle;
  int& Offset;
  palette::ChannelDirections& Directions;
};

// What the counters give a call's figure: the offset x and the size step c.
struct MachineFigure {
  int x;
  int c;
};

// Advances the counters by one call, drifts the lowest entries (the channels
// drawn anew when the counter is at 0 or 1), fades now and then, and moves the
// offset on by 13; the step is 2 on about one call in five, else 1.
MachineFigure AdvanceMachineCounters(ModuleContext& m, MachineCounters counters);

}  // namespace auralith::modules
