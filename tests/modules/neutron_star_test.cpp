#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "modules/module_table.h"
#include "support/module_rig.h"

namespace auralith::modules {
namespace {

using testing::ModuleRig;

// One step of the routine as drawn: its pen and its ellipses.
struct Step {
  int pen = -1;
  std::vector<std::array<int, 4>> ellipses;
};

std::vector<Step> Steps(const testing::CallRecorder& rec) {
  std::vector<Step> steps;
  for (const auto& c : rec.calls) {
    if (c.op == "CreatePen") steps.push_back(Step{static_cast<int>(c.args[0]), {}});
    if (c.op == "Ellipse") {
      EXPECT_FALSE(steps.empty()) << "ellipse drawn without a pen";
      steps.back().ellipses.push_back({static_cast<int>(c.args[0]), static_cast<int>(c.args[1]),
                                       static_cast<int>(c.args[2]), static_cast<int>(c.args[3])});
    }
  }
  return steps;
}

TEST(NeutronStar, SpreadAdvancesBy33AndWrapsModMaxX) {
  // 640 x 8: MaxX 639, MaxY 7; r = 0.1 gives picks 1,1,1 and Start 0, so every
  // cycle is 8 steps and starts with the cross whose left edge is CenterX - Spread.
  ModuleRig rig(640, 8);
  rig.scriptRandom({}, 0.1);
  rig.run(&DrawNeutronStar, 1 + 21 * 8);
  const auto steps = Steps(rig.recorder);
  ASSERT_GE(steps.size(), 21u * 8);
  std::vector<int> spreads;
  for (std::size_t c = 0; c < 21; ++c) spreads.push_back(rig.values.CenterX - steps[c * 8].ellipses.back()[0] + 0);
  // The last ellipse of a picks-1 step is the fourth spanning one: (cx - s, cy + s) - (cx + k, cy - k).
  for (std::size_t c = 0; c < 21; ++c) {
    const int expected = static_cast<int>((33 * (c + 1)) % 639);
    EXPECT_EQ(spreads[c], expected) << "cycle " << c + 1;
  }
  EXPECT_EQ(spreads[19], 21) << "660 Mod 639";
}

TEST(NeutronStar, AnExactMultipleOfMaxXGivesOne) {
  ModuleRig rig(67, 8);  // MaxX 66: 33, then 66 Mod 66 = 0 -> 1, then 34
  rig.scriptRandom({}, 0.1);
  rig.run(&DrawNeutronStar, 1 + 3 * 8);
  const auto steps = Steps(rig.recorder);
  ASSERT_GE(steps.size(), 17u);
  const int cx = rig.values.CenterX;
  EXPECT_EQ(cx - steps[0].ellipses[0][0], 33);
  EXPECT_EQ(cx - steps[8].ellipses[0][0], 1);
  EXPECT_EQ(cx - steps[16].ellipses[0][0], 34);
}

TEST(NeutronStar, FamiliesFollowThePicksAndTheSpinningPairComesOnlyInCycleFour) {
  struct Case {
    double r;
    std::size_t perStep;
  };
  // r = 0.1: picks 1,1,1 (cross + spanning); 0.5: 2,2,2 (spanning only); 0.9: 3,3,3 (cross only).
  for (const Case c : {Case{0.1, 6}, Case{0.5, 4}, Case{0.9, 2}}) {
    ModuleRig rig(640, 8);
    rig.scriptRandom({}, c.r);
    const int start = static_cast<int>(std::floor(c.r * 7));
    const int perCycle = 7 - start + 1;
    rig.run(&DrawNeutronStar, 1 + 18 * perCycle);
    const auto steps = Steps(rig.recorder);
    ASSERT_GE(steps.size(), static_cast<std::size_t>(18 * perCycle));
    for (std::size_t i = 0; i < static_cast<std::size_t>(18 * perCycle); ++i) {
      const std::size_t cycle = i / perCycle + 1;  // Cycle is 4 in cycles 2 and 17
      const bool spinning = cycle == 2 || cycle == 17;
      EXPECT_EQ(steps[i].ellipses.size(), c.perStep + (spinning ? 2 : 0)) << "r " << c.r << " step " << i;
      EXPECT_EQ(steps[i].pen, start + static_cast<int>(i % perCycle)) << "pen is Size";
    }
  }
}

TEST(NeutronStar, SpinningPairIsRoundedHalvesToEven) {
  ModuleRig rig(640, 8);
  rig.scriptRandom({}, 0.1);
  rig.run(&DrawNeutronStar, 1 + 8 + 1);
  const auto steps = Steps(rig.recorder);
  ASSERT_GE(steps.size(), 9u);
  const Step& first = steps[8];  // cycle 2 (Cycle 4), Size 0, Spread 66
  ASSERT_EQ(first.ellipses.size(), 8u);
  const int cx = 319, cy = 3, s = 66;
  EXPECT_EQ(first.ellipses[0], (std::array<int, 4>{cx - s, cy, cx + s, cy})) << "cos 0 = 1, sin 0 = 0";
  EXPECT_EQ(first.ellipses[1], (std::array<int, 4>{cx, cy - s, cx, cy + s}));
}

TEST(NeutronStar, PenIndicesWrapAndEveryPenIsDeleted) {
  ModuleRig rig(40, 400);  // MaxY 399; Start drawn as 300
  rig.scriptRandom({0.1, 0.1, 0.1, 300.5 / 399.0}, 0.1);
  const auto before = rig.hp.platform.gdi().liveObjectCount();
  rig.run(&DrawNeutronStar, 1 + 3);
  const auto steps = Steps(rig.recorder);
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[0].pen, 44);
  EXPECT_EQ(steps[1].pen, 45);
  EXPECT_EQ(rig.hp.platform.gdi().liveObjectCount(), before);
}

TEST(NeutronStar, EachStepWaitsOncePushesOnceAndStartsAfterTheCommonStart) {
  ModuleRig rig(64, 16, /*speed=*/2);
  rig.scriptRandom({}, 0.1);
  int pushes = 0;
  rig.hp.platform.gdi().setAnimateObserver([&](unsigned start, unsigned count, const platform::PaletteEntry*) {
    ++pushes;
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(count, 255u) << "entry 255 is never pushed";
  });
  rig.run(&DrawNeutronStar, 1 + 5);
  const auto& calls = rig.recorder.calls;
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "WindowPixel");
  EXPECT_EQ(calls[0].args, (std::vector<long long>{0, 0, -1}));
  EXPECT_EQ(calls[1].op, "WaitDelay");
  int waits = 0;
  for (const auto& c : calls) waits += c.op == "WaitDelay";
  EXPECT_EQ(waits, 5);  // the sixth step stopped at its yield
  EXPECT_EQ(pushes, 5) << "one rotation push per step";
}

}  // namespace
}  // namespace auralith::modules
