// The counters the three one-figure routines (Alien Machine, its fast routine,
// Robot Nightmare) keep in the saver window: first call, offset wrap, the fade
// rule, and how the counters carry over from tick to tick in a real saver run.
#include <gtest/gtest.h>

#include "modules/machine_trace.h"
#include "modules/module_table.h"
#include "support/saver_run.h"

namespace auralith::modules {
namespace {

using testing::ModuleRig;
using testing::ScriptCounted;
using testing::SplitCalls;

struct Routine {
  const char* name;
  ModuleRoutine routine;
  int& (*cycle)(SaverWindowState&);
  int& (*offset)(SaverWindowState&);
  palette::ChannelDirections& (*directions)(SaverWindowState&);
  // The draws of one call up to and including the fade test, with `thirds`
  // (empty when the counter does not call for them) and the stride/step draw 0.5.
  std::vector<double> (*script)(std::vector<double> thirds, double fade);
};

std::vector<double> Join(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Routine kAlien{"AlienMachine", &DrawAlienMachine, [](SaverWindowState& w) -> int& { return w.AlienCycle; },
                     [](SaverWindowState& w) -> int& { return w.AlienOffset; },
                     [](SaverWindowState& w) -> palette::ChannelDirections& { return w.AlienDirections; },
                     // no fast figure first, thirds, fade
                     [](std::vector<double> thirds, double fade) { return Join(Join({0.5}, thirds), {fade}); }};
const Routine kFast{"AlienMachineFast",
                    &DrawAlienMachineFast,
                    [](SaverWindowState& w) -> int& { return w.FastCycle; },
                    [](SaverWindowState& w) -> int& { return w.FastOffset; },
                    [](SaverWindowState& w) -> palette::ChannelDirections& { return w.FastDirections; },
                    [](std::vector<double> thirds, double fade) { return Join(thirds, {fade}); }};
const Routine kNightmare{"RobotNightmare", &DrawRobotNightmare,
                         [](SaverWindowState& w) -> int& { return w.Nightmare.Cycle; },
                         [](SaverWindowState& w) -> int& { return w.Nightmare.Phase; },
                         [](SaverWindowState& w) -> palette::ChannelDirections& { return w.Nightmare.Directions; },
                         // thirds, Stride, fade
                         [](std::vector<double> thirds, double fade) {
                           return Join(thirds, {0.5, fade});
                         }};
const Routine* const kRoutines[] = {&kAlien, &kFast, &kNightmare};

TEST(MachineCounters, FirstCallSetsDirectionsCounterTwoDriftsEntriesZeroToTwoAndDrawsNoFigure) {
  struct Thirds {
    const char* name;
    std::vector<double> draws;
    bool moves;
  };
  const Thirds kThirds[] = {{"all channels (1,2,3)", {0.1, 0.5, 0.9}, true},
                            {"no channel (2,3,1)", {0.5, 0.9, 0.1}, false}};
  for (const Routine* r : kRoutines) {
    for (const Thirds& t : kThirds) {
      SCOPED_TRACE(std::string(r->name) + ", " + t.name);
      ModuleRig rig(64, 24);  // CenterY 11: the tail draw 0.99 puts Robot Nightmare's sweep end past it
      int taken = 0;
      const auto script = r->script(t.draws, 0.5);
      ScriptCounted(rig, script, 0.99, taken);
      const auto before = rig.palette.MetalPalette.entries;
      const auto dirsBefore = r->directions(rig.window);
      EXPECT_EQ(dirsBefore.red, 0);
      EXPECT_EQ(dirsBefore.blue, 0);

      rig.run(r->routine, 1000);
      ASSERT_TRUE(rig.returned);

      EXPECT_EQ(r->cycle(rig.window), 2);
      EXPECT_EQ(r->offset(rig.window), 13);
      // Up to the fade, then one more: the step draw (Alien Machine, fast routine,
      // neither tries a figure at counter 2) or the sweep end (Robot Nightmare).
      EXPECT_EQ(taken, static_cast<int>(script.size()) + 1);
      EXPECT_EQ(rig.recorder.count("WaitDelay"), 0u) << "no figure step";
      EXPECT_EQ(rig.recorder.count("WindowBox") + rig.recorder.count("WindowLine"), 0u);
      const auto& after = rig.palette.MetalPalette.entries;
      for (int i = 0; i < 256; ++i) {
        const auto& a = after[static_cast<std::size_t>(i)];
        const auto& b = before[static_cast<std::size_t>(i)];
        const int expected = (t.moves && i <= 2) ? 1 : 0;
        EXPECT_EQ(std::abs(a.red - b.red), expected) << "entry " << i;
        EXPECT_EQ(std::abs(a.green - b.green), expected) << "entry " << i;
        EXPECT_EQ(std::abs(a.blue - b.blue), expected) << "entry " << i;
      }
      if (!t.moves) {
        const auto d = r->directions(rig.window);
        EXPECT_EQ(d.red, -1);
        EXPECT_EQ(d.green, -1);
        EXPECT_EQ(d.blue, -1);
      }
    }
  }
}

TEST(MachineCounters, OffsetAdvancesBy13ModMaxXAndAnExactMultipleGivesOne) {
  for (const Routine* r : kRoutines) {
    SCOPED_TRACE(r->name);
    ModuleRig rig(640, 8);  // MaxX 639; 13 k Mod 639 first reaches 0 at k = 639
    rig.scriptRandom({}, 0.5);
    std::vector<int> offsets;
    for (int k = 1; k <= 641; ++k) {
      rig.run(r->routine, 1000);
      ASSERT_TRUE(rig.returned);
      offsets.push_back(r->offset(rig.window));
    }
    EXPECT_EQ(offsets[0], 13);
    EXPECT_EQ(offsets[1], 26);
    EXPECT_EQ(offsets[2], 39);
    EXPECT_EQ(offsets[48], 637);
    EXPECT_EQ(offsets[49], 11) << "650 Mod 639";
    EXPECT_EQ(offsets[50], 24);
    EXPECT_EQ(offsets[637], 626);
    EXPECT_EQ(offsets[638], 1) << "639 Mod 639 is 0, which becomes 1";
    EXPECT_EQ(offsets[639], 14);
    EXPECT_EQ(offsets[640], 27);
    for (int o : offsets) {
      EXPECT_GE(o, 1);
      EXPECT_LE(o, 638);
    }
    // The counter keeps its cycle of seven through all those calls.
    // 2, 4, 6, 1, 3, 5, 7, ...: call 641 is the fourth of its round of seven.
    EXPECT_EQ(r->cycle(rig.window), 1);
  }
}

TEST(MachineCounters, OnAOneColumnScreenTheOffsetStaysOneAndTheFiguresStillDraw) {
  // MaxX 0 leaves nothing to take the remainder by; the offset stays 1.
  for (const Routine* r : kRoutines) {
    SCOPED_TRACE(r->name);
    ModuleRig rig(1, 24);       // CenterX 0, CenterY 11
    rig.scriptRandom({}, 0.0);  // sweeps start at 1 or end at 0
    std::size_t steps = 0;
    for (int k = 0; k < 8; ++k) {
      rig.recorder.calls.clear();
      rig.run(r->routine, 1000);
      ASSERT_TRUE(rig.returned);
      EXPECT_EQ(r->offset(rig.window), 1);
      for (const auto& call : SplitCalls(rig.recorder.calls)) steps += call.steps.size();
    }
    EXPECT_GT(steps, 0u);
  }
}

TEST(MachineCounters, FadeRunsOnlyAboveTheThresholdAndNeverWhenTheCounterBecomesTwo) {
  struct Case {
    const Routine* r;
    int cycleBefore;
    double fade;
    bool fades;
  };
  const Case kCases[] = {
      {&kAlien, 0, 0.995, false},   {&kAlien, 1, 0.995, true},     {&kAlien, 1, 0.99, false},
      {&kAlien, 5, 0.995, true},    {&kFast, 0, 0.999, false},     {&kFast, 1, 0.995, true},
      {&kFast, 1, 0.99, false},     {&kFast, 5, 0.995, true},      {&kNightmare, 0, 0.999, false},
      {&kNightmare, 1, 0.96, true}, {&kNightmare, 1, 0.95, false}, {&kNightmare, 5, 0.96, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.r->name) + " cycle " + std::to_string(c.cycleBefore) + " r " +
                 std::to_string(c.fade));
    ModuleRig rig(64, 24);
    c.r->cycle(rig.window) = c.cycleBefore;
    const std::vector<double> thirds =
        c.cycleBefore <= 1 ? std::vector<double>{0.5, 0.5, 0.5} : std::vector<double>{};
    int taken = 0;
    ScriptCounted(rig, c.r->script(thirds, c.fade), 0.99, taken);  // 0.99: no figure step fits
    // An entry far from its built colour: a fade (11 passes of up to 8 at this
    // speed) brings it back, nothing else touches entry 100.
    auto& probe = rig.palette.MetalPalette.entries[100];
    const int built = probe.red;
    probe.red = static_cast<std::uint8_t>(built < 128 ? built + 50 : built - 50);
    rig.run(c.r->routine, 100000);
    ASSERT_TRUE(rig.returned);
    EXPECT_EQ(rig.recorder.count("WaitDelay"), 0u);
    EXPECT_EQ(probe.red == built, c.fades);
  }
}

// The whole saver with every draw 0.5, the trace attached before the first
// tick. Returns the calls seen, with the number of random draws each took.
struct TracedRun {
  std::vector<testing::TracedCall> calls;
  std::vector<int> drawsPerCall;
  int timerEntries = 0;
  bool attachedBeforeFirstTick = false;
};

TracedRun RunSaverTraced(int module, int speed, int width, int height, double seconds) {
  platform::HeadlessBackend::Options o;
  o.width = width;
  o.height = height;
  o.stopAtMicros = static_cast<std::int64_t>(seconds * 1e6);
  testing::SaverRun run(o);
  run.setKey("SaverModule", std::to_string(module));
  run.setKey("SaverSpeed", std::to_string(speed));
  testing::CallRecorder recorder;
  bool attached = false;
  TracedRun out;
  run.hp.platform.random().setSource([&] {
    if (attached) recorder.calls.push_back({"Rnd", {}});
    return 0.5;
  });
  run.hp.backend.setFrameObserver(
      [&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t) {
        if (attached || !run.saver) return;
        run.saver->drawing().setObserver(&recorder);
        attached = true;
        out.attachedBeforeFirstTick = run.saver->timerEntries() == 0;
      });
  run.run("/s");
  out.timerEntries = run.saver->timerEntries();
  out.calls = SplitCalls(recorder.calls);
  int perCall = -1;
  for (const auto& c : recorder.calls) {
    if (c.op == "WindowPixel" && c.args == std::vector<long long>{0, 0, -1}) {
      if (perCall >= 0) out.drawsPerCall.push_back(perCall);
      perCall = 0;
    } else if (c.op == "Rnd" && perCall >= 0) {
      ++perCall;
    }
  }
  return out;
}

TEST(MachineCounters, RobotNightmareCarriesCycleAndPhaseFromTickToTickInTheSaver) {
  // 640 x 100: CenterY 49. With every draw 0.5 the sweep ends at floor(1.5 Phase),
  // so call k (Phase 13 k) has max(0, 49 - floor(19.5 k) + 1) steps, and the picks
  // are drawn (6 draws instead of 3) on calls 1, 5, 12, 19, ...
  const TracedRun t = RunSaverTraced(5, 3, 640, 100, 2.5);
  ASSERT_TRUE(t.attachedBeforeFirstTick);
  ASSERT_GE(t.drawsPerCall.size(), 20u);
  EXPECT_EQ(static_cast<std::size_t>(t.timerEntries), t.calls.size()) << "one timer tick per call";
  for (std::size_t k = 0; k < 20; ++k) {
    const bool picks = k == 0 || k == 4 || k == 11 || k == 18;
    EXPECT_EQ(t.drawsPerCall[k], picks ? 6 : 3) << "call " << k + 1;
    const int phase = 13 * static_cast<int>(k + 1);
    const int steps = std::max(0, 49 - (3 * phase) / 2 + 1);
    EXPECT_EQ(t.calls[k].steps.size(), static_cast<std::size_t>(steps)) << "call " << k + 1;
  }
}

TEST(MachineCounters, AlienMachineCarriesCounterAndOffsetFromTickToTickInTheSaver) {
  // 640 x 300 at speed 2: CenterY 149. Every draw 0.5: no fast figure, no fade,
  // step 1. Figures come on calls 4, 11, 18 (offsets 52, 143, 234); only the
  // first starts at or below CenterY (floor(1.5 * 52) + 1 = 79: 71 steps).
  // Draws: 6 on the calls with channel draws (1, 5, 12, 19), 4 on figure calls.
  const TracedRun t = RunSaverTraced(0, 2, 640, 300, 5.0);
  ASSERT_TRUE(t.attachedBeforeFirstTick);
  ASSERT_GE(t.drawsPerCall.size(), 20u);
  EXPECT_EQ(static_cast<std::size_t>(t.timerEntries), t.calls.size());
  for (std::size_t k = 0; k < 20; ++k) {
    const std::size_t call = k + 1;
    const bool picks = call == 1 || call == 5 || call == 12 || call == 19;
    const bool figure = call == 4 || call == 11 || call == 18;
    EXPECT_EQ(t.drawsPerCall[k], picks ? 6 : figure ? 4 : 3) << "call " << call;
    EXPECT_EQ(t.calls[k].steps.size(), call == 4 ? 71u : 0u) << "call " << call;
  }
}

}  // namespace
}  // namespace auralith::modules
