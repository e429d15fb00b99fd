#include <gtest/gtest.h>

#include "modules/machine_trace.h"
#include "modules/module_table.h"

namespace auralith::modules {
namespace {

using testing::Look;
using testing::ModuleRig;
using testing::Shape;
using testing::SplitCalls;
using testing::Times;

TEST(RobotNightmare, FirstCallDrawsGroupOnesBoxAtEveryStepAndNeverFades) {
  struct Case {
    double strideDraw;
    int stride;
    std::size_t steps;
    std::vector<Shape> firstStep;
  };
  // 640 x 480: CX 319, CY 239, MaxX 639. Phase 13; the sweep ends at floor(0.5 * 39) = 19.
  const Case kCases[] = {
      // Stride 1: besides the box only group 10 (13 Mod 3 = 1): the corner fans in black.
      {0.5,
       1,
       221,
       {{'B', 80, 0, 558, 478, 1},
        {'L', 0, 0, 639, 252, 0},
        {'L', 639, 0, 0, 252, 0},
        {'L', 0, 479, 639, 227, 0},
        {'L', 639, 479, 0, 227, 0}}},
      // Stride 2: group 6's second alternative instead (13 Mod 11 = 2): the diamond in the foreground.
      {0.1,
       2,
       111,
       {{'B', 80, 0, 558, 478, 1},
        {'L', 319, 239, 626, 239, -1},
        {'L', 626, 239, 319, 240, -1},
        {'L', 319, 240, 13, 239, -1},
        {'L', 13, 239, 319, 239, -1}}},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE("stride " + std::to_string(k.stride));
    ModuleRig rig(640, 480);
    // Picks 2, 3, 1 (no channel moves), Stride, 0.99 > 0.95 yet no fade at Cycle 2, sweep end.
    rig.scriptRandom({0.5, 0.9, 0.1, k.strideDraw, 0.99, 0.5}, 0.5);
    const auto before = rig.palette.MetalPalette.entries;
    rig.run(&DrawRobotNightmare, 100000);
    ASSERT_TRUE(rig.returned);
    EXPECT_EQ(rig.window.Nightmare.Cycle, 2);
    EXPECT_EQ(rig.window.Nightmare.Phase, 13);
    EXPECT_EQ(rig.window.Nightmare.Directions.red, -1);
    EXPECT_EQ(rig.window.Nightmare.Directions.green, -1);
    EXPECT_EQ(rig.window.Nightmare.Directions.blue, -1);
    EXPECT_EQ(testing::RotationsBetween(before, rig.palette.MetalPalette.entries), static_cast<int>(k.steps))
        << "one rotation per step; no fade, no drift";

    const auto calls = SplitCalls(rig.recorder.calls);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].steps.size(), k.steps);
    EXPECT_EQ(calls[0].steps[0], k.firstStep);
    for (std::size_t i = 0; i < k.steps; ++i) {
      const int h = 239 - static_cast<int>(i) * k.stride;
      const auto& step = calls[0].steps[i];
      ASSERT_FALSE(step.empty());
      EXPECT_EQ(step[0], (Shape{'B', 319 - h, 239 - h, 319 + h, 239 + h, 1})) << "Reach " << h;
      EXPECT_EQ(testing::Looks(step), testing::Looks(k.firstStep)) << "Reach " << h;
    }
    EXPECT_EQ(239 - static_cast<int>(k.steps - 1) * k.stride, 19) << "the last step is the sweep end";
  }
}

TEST(RobotNightmare, PhaseAndStridePickThePatternGroups) {
  struct Case {
    int phase;
    int stride;
    std::vector<Look> looks;
  };
  // Each case lists what the chain of remainder tests leaves (worked out by hand).
  const Case kCases[] = {
      {13, 1, std::vector<Look>{{'B', 1}} + Times(4, {'L', 0})},
      {13, 2, std::vector<Look>{{'B', 1}} + Times(4, {'L', -1})},
      {19, 1, Times(4, {'B', -1}) + Times(4, {'L', 0})},  // 7 second (Mod 9), 10
      {20, 1, Times(4, {'L', 2}) + Times(4, {'B', 1})},   // 2 second (Mod 19), 7 first
      {22, 1, std::vector<Look>{{'B', -1}} + Times(4, {'L', 1}) + Times(4, {'L', 0})},  // 1 second, 8, 10
      {23, 1, Times(4, {'L', -1})},                                                     // 6 second (Mod 11)
      {24, 1, Times(4, {'B', 1}) + Times(4, {'L', 1}) + Times(4, {'L', 1})},            // 2 first, 6 first, 11
      {25, 2, Times(4, {'L', 1})},                                                      // 11 (25 Mod 23 = 2)
      {27, 1, Times(4, {'B', 9})},                                                      // 5 second (Mod 13)
      {28, 1, Times(4, {'L', 8}) + Times(4, {'B', -1}) + Times(4, {'L', 0})},           // 5 first, 7 second, 10
      {31, 1, Times(4, {'L', 6}) + Times(4, {'L', 0}) + Times(4, {'L', 0})},            // 4 second, 9, 10
      {32, 2, Times(4, {'B', 5}) + Times(4, {'L', 0}) + Times(4, {'L', 0})},            // 4 first, 9, 10
      {35, 1, Times(4, {'B', 4})},                                                      // 3 second (Mod 17)
      {36, 1, Times(4, {'L', 3}) + Times(4, {'L', 1}) + Times(4, {'L', 1}) + Times(4, {'L', 0})},  // 3, 6, 8, 9
      {60, 1, Times(4, {'L', 1}) + Times(4, {'B', 1})},  // 6 first, 7 first
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE("Phase " + std::to_string(k.phase) + " Stride " + std::to_string(k.stride));
    ModuleRig rig(160, 24);          // CX 79, CY 11
    rig.window.Nightmare.Cycle = 2;  // becomes 4: no picks
    rig.window.Nightmare.Phase = k.phase - 13;
    rig.scriptRandom({k.stride == 2 ? 0.1 : 0.5, 0.5, 0.0}, 0.5);  // Stride, no fade, sweep end 0
    rig.run(&DrawRobotNightmare, 1000);
    ASSERT_TRUE(rig.returned);
    ASSERT_EQ(rig.window.Nightmare.Phase, k.phase);
    const auto calls = SplitCalls(rig.recorder.calls);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].steps.size(), k.stride == 1 ? 12u : 6u) << "Reach 11 down to 0";
    for (const auto& step : calls[0].steps) EXPECT_EQ(testing::Looks(step), k.looks);
  }
}

TEST(RobotNightmare, PointSetsTwoFourAndFiveAtTheFirstStep) {
  ModuleRig rig(160, 24);  // MaxX 159, MaxY 23, CX 79, CY 11
  rig.window.Nightmare.Cycle = 2;
  rig.window.Nightmare.Phase = 32 - 13;
  rig.scriptRandom({0.1, 0.5, 0.0}, 0.5);  // Stride 2
  rig.run(&DrawRobotNightmare, 1000);
  const auto traced = SplitCalls(rig.recorder.calls);
  const auto& step = traced.at(0).steps.at(0);  // Reach 11, Phase 32
  EXPECT_EQ(step, (std::vector<Shape>{
                      {'B', 79, 11, 111, 22, 5},
                      {'B', 79, 11, 47, 22, 5},
                      {'B', 79, 11, 111, 0, 5},
                      {'B', 79, 11, 47, 0, 5},  // S2 as boxes
                      {'L', 79, 12, 90, 0, 0},
                      {'L', 79, 12, 68, 0, 0},
                      {'L', 79, 11, 68, 23, 0},
                      {'L', 79, 11, 90, 23, 0},  // S4 in black
                      {'L', 0, 0, 159, 43, 0},
                      {'L', 159, 0, 0, 43, 0},
                      {'L', 0, 23, 159, -20, 0},
                      {'L', 159, 23, 0, -20, 0},  // S5 in black, reach 11 + 32
                  }));
}

}  // namespace
}  // namespace auralith::modules
