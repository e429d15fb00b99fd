#include <gtest/gtest.h>

#include "modules/machine_trace.h"
#include "modules/module_table.h"

namespace auralith::modules {
namespace {

using testing::Look;
using testing::ModuleRig;
using testing::ScriptCounted;
using testing::Shape;
using testing::SplitCalls;
using testing::Times;

// Sets the window's counters so that the next call draws a figure with offset x.
void PrepareFigureCall(ModuleRig& rig, int x) {
  rig.window.AlienCycle = 6;  // becomes 1
  rig.window.AlienOffset = x - 13;
  if (rig.window.AlienOffset <= 0) rig.window.AlienOffset += rig.values.MaxX;
}

TEST(AlienMachine, OffsetOneDrawsEveryFirstAlternativeAndTheCrossSetsOnlyForStepOne) {
  // 64 x 24: MaxX 63, MaxY 23, CX 31, CY 11; offset 50 + 13 = 63 Mod 63 = 0 -> x = 1.
  struct Case {
    double stepDraw;
    int c;
    std::size_t steps;
  };
  for (const Case k : {Case{0.5, 1, 11}, Case{0.1, 2, 6}}) {
    SCOPED_TRACE("c " + std::to_string(k.c));
    ModuleRig rig(64, 24);
    rig.window.AlienCycle = 6;
    rig.window.AlienOffset = 50;
    // no fast figure, fade no, step draw, sweep start floor(0 * 3) + 1 = 1
    rig.scriptRandom({0.5, 0.5, k.stepDraw, 0.0}, 0.5);
    rig.run(&DrawAlienMachine, 1000);
    ASSERT_TRUE(rig.returned);
    ASSERT_EQ(rig.window.AlienOffset, 1);
    ASSERT_EQ(rig.window.AlienCycle, 1);

    const auto calls = SplitCalls(rig.recorder.calls);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].steps.size(), k.steps) << "s = 1, 1 + c, ... up to CenterY";
    EXPECT_TRUE(calls[0].beforeFirstStep.empty());
    const std::vector<Look> expected = std::vector<Look>{{'B', 1}} + Times(4, {'B', 1}) + Times(4, {'L', 3}) +
                                       Times(4, {'B', 5}) + Times(4, {'L', -1}) + Times(4, {'L', 7}) +
                                       Times(4, {'B', 1}) + (k.c == 1 ? Times(8, {'L', 1}) : std::vector<Look>{});
    for (const auto& step : calls[0].steps) EXPECT_EQ(testing::Looks(step), expected);

    if (k.c == 1) {
      // The step with s = 3, point by point.
      const std::vector<Shape> s3 = {
          {'B', 28, 8, 34, 14, 1},  // centre square
          {'B', 31, 11, 34, 12, 1},  {'B', 31, 11, 28, 12, 1},  {'B', 31, 11, 34, 10, 1}, {'B', 31, 11, 28, 10, 1},
          {'L', 31, 11, 34, 12, 3},  {'L', 31, 11, 28, 12, 3},  {'L', 31, 11, 34, 10, 3}, {'L', 31, 11, 28, 10, 3},
          {'B', 31, 11, 32, 14, 5},  {'B', 31, 11, 30, 14, 5},  {'B', 31, 11, 32, 8, 5},  {'B', 31, 11, 30, 8, 5},
          {'L', 31, 11, 32, 14, -1}, {'L', 31, 11, 30, 14, -1}, {'L', 31, 11, 32, 8, -1}, {'L', 31, 11, 30, 8, -1},
          {'L', 31, 3, 62, 11, 7},   {'L', 62, 11, 31, 20, 7},  {'L', 31, 20, 1, 11, 7},  {'L', 1, 11, 31, 3, 7},
          {'B', 31, 3, 62, 11, 1},   {'B', 62, 11, 31, 20, 1},  {'B', 31, 20, 1, 11, 1},  {'B', 1, 11, 31, 3, 1},
          {'L', 31, 20, 34, 0, 1},   {'L', 31, 20, 28, 0, 1},   {'L', 31, 3, 28, 23, 1},  {'L', 31, 3, 34, 23, 1},
          {'L', 31, 20, 34, 0, 1},   {'L', 31, 20, 28, 0, 1},   {'L', 31, 3, 28, 23, 1},  {'L', 31, 3, 34, 23, 1},
      };
      EXPECT_EQ(calls[0].steps[2], s3);
    }
  }
}

TEST(AlienMachine, RemainderChainPicksTheSecondAlternativesAndTheCornerSets) {
  // 160 x 24: MaxX 159, CX 79, CY 11. Offsets chosen so each group's tests land
  // on a known side (c = 1 throughout).
  struct Case {
    int x;
    std::vector<Look> looks;
  };
  const Case kCases[] = {
      // x = 48: groups 1 to 4 and 6 fail their first tests and draw their second
      // (48 Mod 3, 5, 7, 9, 20 all differ from c); 48 Mod 10 = 8 and 48 Mod 14 = 6 draw
      // groups 5 and 7's first; 48 Mod 16 = 0 draws the corner set; group 9 (48 Mod 18
      // = 12, Mod 19 = 10) nothing.
      {48, std::vector<Look>{{'B', -1}} + Times(4, {'L', -1}) + Times(4, {'B', 2}) + Times(4, {'L', 1}) +
               Times(4, {'L', -1}) + Times(4, {'L', -1}) + Times(4, {'B', 1}) + Times(4, {'B', 1})},
      // x = 36: group 1's second (36 Mod 3 = 0); groups 2 and 3 nothing (36 Mod 5 = 1 = c,
      // Mod 7 = 1 = c); 4, 5, 7 first; group 6 second (Mod 20 = 16); group 9's corner set
      // (36 Mod 18 = 0), group 8 nothing (Mod 16 = 4, Mod 17 = 2).
      {36, std::vector<Look>{{'B', -1}} + Times(4, {'B', 5}) + Times(4, {'L', -1}) + Times(4, {'L', -1}) +
               Times(4, {'B', 1}) + Times(4, {'B', 1})},
      // x = 70: group 1 nothing (70 Mod 3 = 1 = c); 2, 3, 4, 6 first; group 5 second
      // (Mod 10 = 0, Mod 11 = 4) as FC(6) boxes; group 7 second (Mod 14 = 0, Mod 15 = 10)
      // as foreground boxes; 8 and 9 nothing.
      {70, Times(4, {'B', 1}) + Times(4, {'L', 3}) + Times(4, {'B', 5}) + Times(4, {'B', 6}) + Times(4, {'L', 7}) +
               Times(4, {'B', -1})},
      // x = 144: every group draws. Group 6's second test passes (144 Mod 20 = 4); with a
      // multiple of 12 that remainder is a multiple of 4, so it never equals c (while
      // 144 Mod 13 would be 1). Both corner sets (Mod 16 = 0, Mod 18 = 0).
      {144, std::vector<Look>{{'B', -1}} + Times(4, {'L', -1}) + Times(4, {'B', 2}) + Times(4, {'L', 1}) +
                Times(4, {'L', -1}) + Times(4, {'L', -1}) + Times(4, {'B', 1}) + Times(4, {'B', 1}) +
                Times(4, {'B', 1})},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE("x " + std::to_string(k.x));
    ModuleRig rig(160, 24);
    PrepareFigureCall(rig, k.x);
    rig.scriptRandom({0.5, 0.5, 0.5, 0.0}, 0.5);
    rig.run(&DrawAlienMachine, 1000);
    ASSERT_EQ(rig.window.AlienOffset, k.x);
    const auto calls = SplitCalls(rig.recorder.calls);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].steps.size(), 11u);
    for (const auto& step : calls[0].steps) EXPECT_EQ(testing::Looks(step), k.looks);
  }
  // The corner set itself, for x = 48 and s = 1 (t = 49).
  ModuleRig rig(160, 24);
  PrepareFigureCall(rig, 48);
  rig.scriptRandom({0.5, 0.5, 0.5, 0.0}, 0.5);
  rig.run(&DrawAlienMachine, 1000);
  const auto traced = SplitCalls(rig.recorder.calls);
  const auto& step = traced.at(0).steps.at(0);
  ASSERT_EQ(step.size(), 29u);
  const std::vector<Shape> corners(step.end() - 4, step.end());
  EXPECT_EQ(corners, (std::vector<Shape>{{'B', 110, 23, 0, -26, 1},
                                         {'B', 49, 23, 159, -26, 1},
                                         {'B', 49, 0, 159, 49, 1},
                                         {'B', 110, 0, 0, 49, 1}}));
}

TEST(AlienMachine, FiguresOnlyOnCounterOneAndNothingWhenTheStartIsPastCenterY) {
  ModuleRig rig(640, 480);  // CenterY 239
  // Seven calls with every draw 0.5: the figure is on the fourth (offset 52),
  // from floor(1.5 * 52) + 1 = 79 to 239.
  rig.scriptRandom({}, 0.5);
  std::vector<std::size_t> steps;
  for (int k = 0; k < 7; ++k) {
    rig.recorder.calls.clear();
    rig.run(&DrawAlienMachine, 100000);
    const auto calls = SplitCalls(rig.recorder.calls);
    ASSERT_EQ(calls.size(), 1u);
    steps.push_back(calls[0].steps.size());
  }
  EXPECT_EQ(steps, (std::vector<std::size_t>{0, 0, 0, 161, 0, 0, 0}));

  // A start past CenterY: the counter and offset still move on.
  ModuleRig late(64, 24);
  late.window.AlienCycle = 6;
  int taken = 0;
  ScriptCounted(late, {0.5, 0.5, 0.5, 0.99}, 0.5, taken);  // start floor(0.99 * 39) + 1 = 39 > 11
  late.run(&DrawAlienMachine, 1000);
  EXPECT_TRUE(late.returned);
  EXPECT_EQ(taken, 4);
  EXPECT_EQ(late.window.AlienCycle, 1);
  EXPECT_EQ(late.window.AlienOffset, 13);
  EXPECT_TRUE(SplitCalls(late.recorder.calls).at(0).steps.empty());
}

TEST(AlienMachine, EachFigureStepWaitsYieldsAndRotatesOnce) {
  ModuleRig rig(64, 24, /*speed=*/1);
  PrepareFigureCall(rig, 1);
  rig.scriptRandom({0.5, 0.5, 0.5, 0.0}, 0.5);
  const auto before = rig.palette.MetalPalette.entries;
  // The common start's yield plus one per step, 11 steps.
  rig.run(&DrawAlienMachine, 12);
  EXPECT_TRUE(rig.returned);
  EXPECT_EQ(testing::RotationsBetween(before, rig.palette.MetalPalette.entries), 11)
      << "one rotation per step, and no drift on a call without channel draws";
  int waits = 0;
  for (const auto& c : rig.recorder.calls) {
    if (c.op != "WaitDelay") continue;
    ++waits;
    EXPECT_EQ(c.args[0], 0);
  }
  EXPECT_EQ(waits, 11);
  ModuleRig fewer(64, 24, 1);
  PrepareFigureCall(fewer, 1);
  fewer.scriptRandom({0.5, 0.5, 0.5, 0.0}, 0.5);
  fewer.run(&DrawAlienMachine, 11);
  EXPECT_FALSE(fewer.returned) << "a step without its yield";
}

TEST(AlienMachine, AboveNineTenthsTheFastFigureComesFirstWithItsOwnCounters) {
  ModuleRig rig(160, 24);
  rig.window.FastCycle = 2;  // the fast routine's next call draws (counter 4)
  rig.window.FastOffset = 13;
  int taken = 0;
  // 0.95: fast first; fast: fade 0.5, step 0.5, start 0; then Alien Machine's
  // first call: thirds, fade, step.
  ScriptCounted(rig, {0.95, 0.5, 0.5, 0.0, 0.5, 0.5, 0.5, 0.5, 0.5}, 0.5, taken);
  rig.run(&DrawAlienMachine, 1000);
  ASSERT_TRUE(rig.returned);
  EXPECT_EQ(taken, 9);
  EXPECT_EQ(rig.window.FastCycle, 4);
  EXPECT_EQ(rig.window.FastOffset, 26);
  EXPECT_EQ(rig.window.AlienCycle, 2);
  EXPECT_EQ(rig.window.AlienOffset, 13);
  const auto calls = SplitCalls(rig.recorder.calls);
  ASSERT_EQ(calls.size(), 2u) << "Alien Machine's start, then the fast routine's";
  EXPECT_TRUE(calls[0].steps.empty());
  EXPECT_EQ(calls[1].steps.size(), 11u) << "the fast figure, offset 26";

  ModuleRig below(160, 24);
  ScriptCounted(below, {0.9}, 0.5, taken);
  below.run(&DrawAlienMachine, 1000);
  EXPECT_EQ(below.window.FastCycle, 0) << "exactly 0.9 is not above it";
  EXPECT_EQ(SplitCalls(below.recorder.calls).size(), 1u);
}

}  // namespace
}  // namespace auralith::modules
