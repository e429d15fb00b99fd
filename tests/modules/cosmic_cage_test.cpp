#include <gtest/gtest.h>

#include <algorithm>

#include "modules/module_table.h"
#include "modules/recorded_steps.h"

namespace auralith::modules {
namespace {

using testing::Args;
using testing::ModuleRig;
using testing::StepsOf;

// 640 x 480: MaxX 639, MaxY 479, CenterX 319, CenterY 239. A fraction that
// makes e = MaxY - 1 (a two-step sweep) and never fades.
constexpr double kShortSweep = 0.999;

std::vector<int> Pens(const testing::RecordedStep& step) {
  std::vector<int> pens;
  for (const auto& a : step.of("CreatePen")) pens.push_back(static_cast<int>(a[0]));
  return pens;
}

TEST(CosmicCage, SweepsFromTheBottomRowUpToEWithThePenOfTheSize) {
  ModuleRig rig(640, 480);
  // Picks 1,1,1; the first e is 478 (two steps), then 0 (MaxY + 1 steps).
  rig.scriptRandom({0.1, 0.1, 0.1, 478.5 / 479}, 0.0);
  rig.run(&DrawCosmicCage, 1 + 2 + 480 + 1);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(steps.size(), 2u + 480u + 1u);
  std::vector<int> pens;
  for (const auto& s : steps) {
    const auto p = Pens(s);
    ASSERT_EQ(p.size(), 1u) << "one pen per step";
    pens.push_back(p[0]);
  }
  EXPECT_EQ(pens[0], 223) << "479 Mod 256";
  EXPECT_EQ(pens[1], 222);
  for (int j = 0; j < 480; ++j) EXPECT_EQ(pens[2 + static_cast<std::size_t>(j)], (479 - j) % 256) << "step " << j;
  EXPECT_EQ(pens[482], 223) << "the third sweep starts at the bottom again";
}

TEST(CosmicCage, DrawsCageEllipseSetsAndBoxesInOrderWithExactCorners) {
  // First sweep, first step: x = 33, s = 479, counter 2 (no cage unless d1 = d2).
  const std::vector<Args> cage{{0, 0}, {639, 479}, {639, 0}, {160, 479}, {639, 479}, {0, 0},   {0, 479}, {479, 0},
                               {0, 0}, {479, 479}, {639, 0}, {0, 479},   {639, 479}, {160, 0}, {0, 479}, {639, 0}};
  const std::vector<Args> set1{{286, -240, 352, 718}, {-160, 206, 798, 272}};
  const std::vector<Args> set2{
      {286, 206, 798, 718}, {-160, -240, 352, 272}, {352, 206, -160, 718}, {286, 272, 798, -240}};
  const std::vector<Args> set3{
      {352, 272, 798, 718}, {286, 206, -160, -240}, {286, 272, -160, 718}, {352, 206, 798, -240}};
  const std::vector<Args> set4{{286, 206, 352, 272}, {-160, -240, 798, 718}};
  // t = s + x = 512
  const std::vector<Args> boxes{
      {127, 479, 0, -33, 1}, {512, 479, 639, -33, 1}, {512, 0, 639, 512, 1}, {127, 0, 0, 512, 1}};
  auto join = [](std::initializer_list<const std::vector<Args>*> parts) {
    std::vector<Args> all;
    for (const auto* p : parts) all.insert(all.end(), p->begin(), p->end());
    return all;
  };
  struct Case {
    double r1, r2, r3;  // d1, d2, d3 = floor(r * 3) + 1
    bool cage;
    std::vector<Args> ellipses;
    bool boxes;
  };
  const Case cases[] = {
      {0.5, 0.5, 0.5, true, join({&set1, &set3}), true},          // 2,2,2
      {0.9, 0.1, 0.9, false, join({&set1, &set2, &set4}), true},  // 3,1,3
      {0.1, 0.5, 0.9, false, set4, false},                        // 1,2,3
      {0.1, 0.1, 0.5, true, join({&set2, &set3, &set4}), false},  // 1,1,2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r1 << "," << c.r2 << "," << c.r3);
    ModuleRig rig(640, 480);
    rig.scriptRandom({c.r1, c.r2, c.r3, kShortSweep}, kShortSweep);
    rig.run(&DrawCosmicCage, 1 + 1);
    const auto steps = StepsOf(rig.recorder);
    ASSERT_GE(steps.size(), 1u);
    const auto& step = steps[0];
    EXPECT_EQ(Pens(step), std::vector<int>{223});
    std::vector<Args> lineCalls;
    for (const auto& call : step.calls)
      if (call.op == "MoveTo" || call.op == "LineTo") lineCalls.push_back(call.args);
    EXPECT_EQ(lineCalls, c.cage ? cage : std::vector<Args>{});
    EXPECT_EQ(step.of("Ellipse"), c.ellipses);
    EXPECT_EQ(step.of("WindowBox"), c.boxes ? boxes : std::vector<Args>{});

    // Lines and ellipses with the pen, the fixed-colour boxes after it is gone.
    const auto ops = step.ops();
    const auto at = [&](const char* op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
    const auto lastDrawn = [&](const char* op) {
      return std::find(ops.rbegin(), ops.rend(), op).base() - ops.begin() - 1;
    };
    EXPECT_LT(at("CreatePen"), at("Ellipse"));
    EXPECT_LT(lastDrawn("Ellipse"), at("DeleteObject"));
    if (c.cage) {
      EXPECT_LT(lastDrawn("LineTo"), at("Ellipse")) << "the cage comes before the ellipses";
    }
    if (c.boxes) {
      EXPECT_LT(at("DeleteObject"), at("WindowBox"));
    }
  }
}

TEST(CosmicCage, PicksHoldForFourSweepsAndCounterFourAddsCageAndBoxes) {
  // Picks 1,2,3 on the first sweep; every sweep two steps. The counter runs
  // 2, 4, 6, 1 and the fifth sweep redraws the picks (0.999 -> 3,3,3).
  ModuleRig rig(640, 480);
  rig.scriptRandom({0.1, 0.5, 0.9}, kShortSweep);
  rig.run(&DrawCosmicCage, 1 + 2 * 9);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(steps.size(), 18u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::size_t sweep = i / 2 + 1;
    const bool counterFour = sweep == 2 || sweep == 9;
    const bool redrawn = sweep >= 5;  // 3,3,3: cage and boxes always, sets 1 and 2
    const int x = 33 * static_cast<int>(sweep);
    const int s = 479 - static_cast<int>(i % 2);
    SCOPED_TRACE(::testing::Message() << "sweep " << sweep << " step " << i % 2);
    EXPECT_EQ(steps[i].of("LineTo").size(), redrawn || counterFour ? 8u : 0u);
    EXPECT_EQ(steps[i].of("WindowBox").size(), redrawn || counterFour ? 4u : 0u);
    const auto ellipses = steps[i].of("Ellipse");
    if (redrawn) {
      ASSERT_EQ(ellipses.size(), 6u);
      EXPECT_EQ(ellipses[0], (Args{319 - x, 239 - s, 319 + x, 239 + s})) << "the cross";
    } else {
      ASSERT_EQ(ellipses.size(), 2u) << "only the fourth set";
      EXPECT_EQ(ellipses[0], (Args{319 - x, 239 - x, 319 + x, 239 + x}));
      EXPECT_EQ(ellipses[1], (Args{319 - s, 239 - s, 319 + s, 239 + s}));
    }
  }
}

TEST(CosmicCage, RotatesThePaletteDownOncePerStep) {
  // Picks 2,1,1 move no channel, so only the rotation changes the record.
  ModuleRig rig(64, 48);
  rig.scriptRandom({0.5, 0.1, 0.1, kShortSweep}, kShortSweep);
  const auto before = rig.palette.MetalPalette.entries;
  const auto refreshes = rig.hp.platform.display().refreshCount();
  rig.run(&DrawCosmicCage, 1 + 1);
  const auto& after = rig.palette.MetalPalette.entries;
  for (std::size_t i = 0; i <= 254; ++i) {
    EXPECT_EQ(after[i].red, before[i + 1].red) << i;
    EXPECT_EQ(after[i].green, before[i + 1].green) << i;
    EXPECT_EQ(after[i].blue, before[i + 1].blue) << i;
  }
  EXPECT_EQ(after[255].red, after[0].red);
  EXPECT_EQ(after[255].blue, after[0].blue);
  // The common start's yield shows the new window once; then one push.
  EXPECT_EQ(rig.hp.platform.display().refreshCount() - refreshes, 1u + 1u);
}

TEST(CosmicCage, NoFadeWhileTheCounterIsTwo) {
  // Every fade draw is above 0.9995. The first sweep (counter 2) must not fade;
  // the first step of the second sweep fades: 11 passes of 256 yields each at
  // speed 3, then its rotation, and the yield budget ends at the next step.
  ModuleRig rig(64, 48);
  rig.scriptRandom({0.5, 0.1, 0.1, kShortSweep, 0.9999, 0.9999, kShortSweep}, 0.9999);
  const auto refreshes = rig.hp.platform.display().refreshCount();
  rig.run(&DrawCosmicCage, 1 + 2 + 1 + 11 * 256);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(Pens(steps[2]), std::vector<int>{47}) << "the fading step still draws";
  // The common start's present, two rotations, 11 fade passes, one rotation.
  EXPECT_EQ(rig.hp.platform.display().refreshCount() - refreshes, 1u + 2u + 11u + 1u);
}

}  // namespace
}  // namespace auralith::modules
