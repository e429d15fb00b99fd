#include <gtest/gtest.h>

#include "modules/machine_trace.h"
#include "modules/module_table.h"

namespace auralith::modules {
namespace {

using testing::ModuleRig;
using testing::Shape;
using testing::SplitCalls;

TEST(AlienMachineFast, SecondCallDrawsAFigureAndMovesNoChannel) {
  ModuleRig rig(160, 24);  // MaxX 159, CX 79, CY 11
  // Call 1: thirds 1, 2, 3 (every channel), fade no, c = 1; no figure at counter 2.
  // Call 2: fade no, c = 1, start floor(0 * 78) + 1 = 1.
  rig.scriptRandom({0.1, 0.5, 0.9, 0.5, 0.5, 0.5, 0.5, 0.0}, 0.5);
  rig.run(&DrawAlienMachineFast, 1000);
  ASSERT_TRUE(rig.returned);
  EXPECT_EQ(rig.window.FastCycle, 2);
  EXPECT_TRUE(SplitCalls(rig.recorder.calls).at(0).steps.empty());

  const auto before = rig.palette.MetalPalette.entries;
  rig.recorder.calls.clear();
  rig.run(&DrawAlienMachineFast, 1 + 11);  // the common start's yield and one per step
  ASSERT_TRUE(rig.returned);
  EXPECT_EQ(rig.window.FastCycle, 4);
  EXPECT_EQ(rig.window.FastOffset, 26);
  EXPECT_EQ(testing::RotationsBetween(before, rig.palette.MetalPalette.entries), 11)
      << "one rotation per step and no drift";
  const auto calls = SplitCalls(rig.recorder.calls);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].steps.size(), 11u);
  // x = 26: only group 1 draws (26 Mod 13 = 0), the FC(1) centre square.
  for (std::size_t i = 0; i < 11; ++i) {
    const int s = static_cast<int>(i) + 1;
    EXPECT_EQ(calls[0].steps[i], (std::vector<Shape>{{'B', 79 - s, 11 - s, 79 + s, 11 + s, 1}})) << "s " << s;
  }
}

TEST(AlienMachineFast, OffsetsPickTheirGroups) {
  struct Case {
    int x;
    double stepDraw;
    std::size_t steps;
    std::vector<Shape> firstStep;  // s = 1
  };
  const Case kCases[] = {
      // 26 Mod 13 = 0: the centre square, nothing else.
      {26, 0.5, 11, {{'B', 78, 10, 80, 12, 1}}},
      // 24 Mod 20 = 4: group 2's FC(1) boxes; group 3 nothing (24 Mod 18 = 6, Mod 17 = 7);
      // 24 Mod 12 = 0: the diamond as lines; 24 Mod 23 = 1 = c: the X set.
      {24,
       0.5,
       11,
       {{'B', 79, 11, 80, 35, 1},
        {'B', 79, 11, 78, 35, 1},
        {'B', 79, 11, 80, -13, 1},
        {'B', 79, 11, 78, -13, 1},
        {'L', 79, 1, 135, 11, 1},
        {'L', 135, 11, 79, 22, 1},
        {'L', 79, 22, 24, 11, 1},
        {'L', 24, 11, 79, 1, 1},
        {'L', 0, 0, 159, 25, 1},
        {'L', 159, 0, 0, 25, 1},
        {'L', 0, 23, 159, -2, 1},
        {'L', 159, 23, 0, -2, 1}}},
      // 70: group 5 (Mod 14 = 0) FC(8) lines, group 7 (Mod 10 = 0) the diamond as boxes,
      // group 9 (Mod 23 = 1 = c) the X set; group 8 never (70 Mod 7 = 0).
      {70,
       0.5,
       11,
       {{'L', 79, 11, 149, 12, 8},
        {'L', 79, 11, 9, 12, 8},
        {'L', 79, 11, 149, 10, 8},
        {'L', 79, 11, 9, 10, 8},
        {'B', 79, 1, 89, 11, 1},
        {'B', 89, 11, 79, 22, 1},
        {'B', 79, 22, 70, 11, 1},
        {'B', 70, 11, 79, 1, 1},
        {'L', 0, 0, 159, 71, 1},
        {'L', 159, 0, 0, 71, 1},
        {'L', 0, 23, 159, -48, 1},
        {'L', 159, 23, 0, -48, 1}}},
      // 70 with c = 2: group 3's second alternative (70 Mod 17 = 2) as FC(4) boxes instead of
      // the X set; still no cross set; steps 1, 3, ..., 11.
      {70,
       0.1,
       6,
       {{'B', 79, 11, 80, 81, 4},
        {'B', 79, 11, 78, 81, 4},
        {'B', 79, 11, 80, -59, 4},
        {'B', 79, 11, 78, -59, 4},
        {'L', 79, 11, 149, 12, 8},
        {'L', 79, 11, 9, 12, 8},
        {'L', 79, 11, 149, 10, 8},
        {'L', 79, 11, 9, 10, 8},
        {'B', 79, 1, 89, 11, 1},
        {'B', 89, 11, 79, 22, 1},
        {'B', 79, 22, 70, 11, 1},
        {'B', 70, 11, 79, 1, 1}}},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE("x " + std::to_string(k.x) + " step draw " + std::to_string(k.stepDraw));
    ModuleRig rig(160, 24);
    rig.window.FastCycle = 2;  // becomes 4: a figure, no channel draws
    rig.window.FastOffset = k.x - 13;
    rig.scriptRandom({0.5, k.stepDraw, 0.0}, 0.5);
    rig.run(&DrawAlienMachineFast, 1000);
    ASSERT_TRUE(rig.returned);
    const auto calls = SplitCalls(rig.recorder.calls);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].steps.size(), k.steps);
    EXPECT_EQ(calls[0].steps[0], k.firstStep);
    for (const auto& step : calls[0].steps) EXPECT_EQ(testing::Looks(step), testing::Looks(k.firstStep));
  }
}

TEST(AlienMachineFast, SixCallsInSevenDrawAFigure) {
  ModuleRig rig(640, 480);
  rig.scriptRandom({}, 0.0);  // start 1 whatever the offset, fade never, c = 2
  std::vector<bool> drew;
  for (int k = 0; k < 14; ++k) {
    rig.recorder.calls.clear();
    rig.run(&DrawAlienMachineFast, 100000);
    drew.push_back(!SplitCalls(rig.recorder.calls).at(0).steps.empty());
  }
  // Counter 2, 4, 6, 1, 3, 5, 7, 2, ...: no figure when it has just become 2.
  EXPECT_EQ(drew, (std::vector<bool>{false, true, true, true, true, true, true, false, true, true, true, true,
                                     true, true}));
}

}  // namespace
}  // namespace auralith::modules
