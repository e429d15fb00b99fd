#include <gtest/gtest.h>

#include <algorithm>

#include "modules/module_table.h"
#include "modules/recorded_steps.h"

namespace auralith::modules {
namespace {

using testing::Args;
using testing::ModuleRig;
using testing::StepsOf;

// On 640 x 480 (MaxX 639, MaxY 479, CenterY 239): b = floor(r * 479).
constexpr double kB100 = 100.5 / 479;
constexpr double kShortSweep = 0.999;  // b = 478, and never a fade

// The palette index and ellipses of each pen a step uses, in order.
struct PenSet {
  int pen;
  std::vector<Args> ellipses;
  bool operator==(const PenSet&) const = default;
};

std::vector<PenSet> PenSets(const testing::RecordedStep& step) {
  std::vector<PenSet> sets;
  bool open = false;
  for (const auto& c : step.calls) {
    if (c.op == "CreatePen") {
      EXPECT_FALSE(open) << "a pen created before the last one was deleted";
      sets.push_back(PenSet{static_cast<int>(c.args[0]), {}});
      open = true;
    } else if (c.op == "Ellipse") {
      EXPECT_TRUE(open) << "an ellipse without its own pen";
      if (!sets.empty()) sets.back().ellipses.push_back(c.args);
    } else if (c.op == "DeleteObject") {
      open = false;
    }
  }
  EXPECT_FALSE(open) << "pen left undeleted at the end of the step";
  return sets;
}

TEST(ElectricPizza, PicksChooseTheSetsEachWithItsOwnPen) {
  // First sweep, first step: x = 33, s = 100.
  const PenSet cross{100, {{286, 139, 352, 339}, {219, 206, 419, 272}}};
  const PenSet wide{133, {{-100, -33, 100, 33}, {539, -33, 739, 33}, {-100, 446, 100, 512}, {539, 446, 739, 512}}};
  const PenSet tall{100, {{-33, -100, 33, 100}, {606, -100, 672, 100}, {-33, 379, 33, 579}, {606, 379, 672, 579}}};
  const PenSet edges{133, {{-33, 139, 33, 339}, {606, 139, 672, 339}}};
  struct Case {
    double r1, r2, r3;  // d1, d2, d3 = floor(r * 3) + 1
    std::vector<PenSet> sets;
  };
  const Case cases[] = {
      {0.1, 0.5, 0.9, {edges}},                     // 1,2,3: only d1 <> d2 holds
      {0.1, 0.1, 0.1, {wide, tall}},                // 1,1,1: only the corners
      {0.5, 0.9, 0.1, {cross, wide, tall, edges}},  // 2,3,1: everything
      {0.9, 0.5, 0.9, {cross, edges}},              // 3,2,3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r1 << "," << c.r2 << "," << c.r3);
    ModuleRig rig(640, 480);
    rig.scriptRandom({c.r1, c.r2, c.r3, kB100}, 0.0);
    const auto liveBefore = rig.hp.platform.gdi().liveObjectCount();
    rig.run(&DrawElectricPizza, 1 + 1);
    ASSERT_FALSE(rig.recorder.calls.empty());
    EXPECT_EQ(rig.recorder.calls[0].op, "WindowPixel") << "the common start";
    const auto steps = StepsOf(rig.recorder);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(PenSets(steps[0]), c.sets);
    EXPECT_EQ(rig.hp.platform.gdi().liveObjectCount(), liveBefore);
  }
}

TEST(ElectricPizza, TheFirstWideCornerShowsOnlyItsLowerRightQuarter) {
  ModuleRig rig(640, 480);
  rig.scriptRandom({0.1, 0.1, 0.9, kB100}, 0.0);  // 1,1,3: the wide corners only
  rig.run(&DrawElectricPizza, 1 + 1);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(steps.size(), 1u);
  const auto sets = PenSets(steps[0]);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].ellipses[0], (Args{-100, -33, 100, 33}));
  // The top-left quarter's outline is on the screen near its two axis ends
  // (x = 99 at the centre row, y = 32 at the left edge); the palette index is 133.
  const auto& screen = rig.hp.platform.display().screen();
  const platform::Cell pen = platform::PaletteCell(133);
  bool onRight = false, onBottom = false;
  for (int y = 0; y <= 2; ++y) onRight |= screen.at(99, y) == pen || screen.at(98, y) == pen;
  for (int x = 0; x <= 2; ++x) onBottom |= screen.at(x, 32) == pen || screen.at(x, 31) == pen;
  EXPECT_TRUE(onRight);
  EXPECT_TRUE(onBottom);
  EXPECT_NE(screen.at(50, 10), pen) << "outline only";
}

TEST(ElectricPizza, SweepsUpFromBToTheBottomRow) {
  ModuleRig rig(640, 480);
  rig.scriptRandom({0.5, 0.5, 0.5}, kShortSweep);  // 2,2,2: the cross with pen s, first
  rig.run(&DrawElectricPizza, 1 + 6);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(steps.size(), 6u);
  std::vector<int> crossPens;
  for (const auto& s : steps) crossPens.push_back(PenSets(s).at(0).pen);
  EXPECT_EQ(crossPens, (std::vector<int>{222, 223, 222, 223, 222, 223})) << "s = 478, 479 in every sweep";
}

TEST(ElectricPizza, ASweepStartingAtMaxYHasOneStep) {
  // A one-row window: b = floor(r * 0) = 0 = MaxY, so every sweep is one step
  // and the offset advances by 33 each step (seen in the edge set's pen s + x).
  ModuleRig rig(640, 1);
  rig.scriptRandom({0.5, 0.9, 0.1}, 0.5);  // 2,3,1: all four sets, until the fifth sweep redraws
  rig.run(&DrawElectricPizza, 1 + 4);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(steps.size(), 4u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto sets = PenSets(steps[i]);
    ASSERT_EQ(sets.size(), 4u);
    const int x = 33 * static_cast<int>(i + 1);
    EXPECT_EQ(sets[0].pen, 0) << "the cross at s = 0";
    EXPECT_EQ(sets[3].pen, x) << "step " << i;
  }
}

TEST(ElectricPizza, RotatesThePaletteUpOncePerStep) {
  ModuleRig rig(64, 48);
  rig.scriptRandom({0.5, 0.1, 0.1, kShortSweep}, kShortSweep);  // 2,1,1: no channel drifts
  const auto before = rig.palette.MetalPalette.entries;
  const auto refreshes = rig.hp.platform.display().refreshCount();
  rig.run(&DrawElectricPizza, 1 + 1);
  const auto& after = rig.palette.MetalPalette.entries;
  EXPECT_EQ(after[0].red, before[254].red);
  EXPECT_EQ(after[0].green, before[254].green);
  for (std::size_t i = 1; i <= 254; ++i) {
    EXPECT_EQ(after[i].red, before[i - 1].red) << i;
    EXPECT_EQ(after[i].blue, before[i - 1].blue) << i;
  }
  // The common start's yield shows the new window once; then one push per step.
  EXPECT_EQ(rig.hp.platform.display().refreshCount() - refreshes, 1u + 1u);
}

}  // namespace
}  // namespace auralith::modules
