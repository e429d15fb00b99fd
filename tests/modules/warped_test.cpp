#include <gtest/gtest.h>

#include <algorithm>

#include "modules/module_table.h"
#include "modules/recorded_steps.h"

namespace auralith::modules {
namespace {

using testing::Args;
using testing::ModuleRig;
using testing::StepsOf;

// 64 x 48: X = 63, Y = 47. Start = Round(0.999 * 47) \ 2 = 23: a 25-step cycle.
constexpr double kStart23 = 0.999;
constexpr std::size_t kCycleSteps = 25;

std::vector<long long> Colours(const testing::RecordedStep& step) {
  std::vector<long long> colours;
  for (const auto& a : step.of("WindowLine")) colours.push_back(a[4]);
  return colours;
}

std::vector<long long> FourOf(std::initializer_list<long long> colours) {
  std::vector<long long> out;
  for (long long c : colours) out.insert(out.end(), 4, c);
  return out;
}

TEST(Warped, FirstCycleDrawsFamilyBAtEveryStepAndNeverFades) {
  // Picks 2,1,1: no family of their own and no drift. Every fade draw is high.
  ModuleRig rig(64, 48);
  std::vector<double> script{0.5, 0.1, 0.1, kStart23};
  script.insert(script.end(), kCycleSteps, 0.9999);
  script.push_back(kStart23);  // second cycle (counter 4): same picks
  script.push_back(0.9995);    // above this module's 0.999: its first step fades
  rig.scriptRandom(script, 0.5);
  const auto refreshes = rig.hp.platform.display().refreshCount();
  rig.run(&DrawWarped, 1 + static_cast<int>(kCycleSteps) + 1 + 11 * 256);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(rig.recorder.calls.at(0).args, (Args{0, 0, -1})) << "the common start's foreground pixel";
  ASSERT_EQ(steps.size(), kCycleSteps + 1);
  for (std::size_t i = 0; i < kCycleSteps; ++i) {
    const long long k = 23 + static_cast<long long>(i);
    const std::vector<Args> familyB{
        {k, 0, 63 - k, k, 2}, {63, k, 63 - k, 47 - k, 2}, {63 - k, 47, k, 47 - k, 2}, {0, 47 - k, k, k, 2}};
    EXPECT_EQ(steps[i].of("WindowLine"), familyB) << "k " << k;
  }
  EXPECT_TRUE(steps[kCycleSteps].of("WindowLine").empty()) << "2,1,1 outside the first cycle draws nothing";
  EXPECT_EQ(rig.hp.platform.display().refreshCount() - refreshes, 1 + kCycleSteps + 11 + 1)
      << "the common start's present, a rotation per step and one fade of 11 passes";
}

TEST(Warped, KZeroPutsFamilyAOnTheWindowBorder) {
  ModuleRig rig(64, 48);
  rig.scriptRandom({0.1, 0.5, 0.9, 0.0}, 0.5);  // picks 1,2,3; Start 0
  rig.run(&DrawWarped, 1 + 1);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(steps.size(), 1u);
  const std::vector<Args> expected{
      {0, 0, 63, 0, 1}, {63, 0, 63, 47, 1}, {63, 47, 0, 47, 1}, {0, 47, 0, 0, 1},   // A
      {0, 0, 63, 0, 2}, {63, 0, 63, 47, 2}, {63, 47, 0, 47, 2}, {0, 47, 0, 0, 2},   // B
      {0, 0, 0, 47, 3}, {0, 47, 63, 47, 3}, {63, 47, 63, 0, 3}, {63, 0, 0, 0, 3}};  // C
  EXPECT_EQ(steps[0].of("WindowLine"), expected);
  const auto& screen = rig.hp.platform.display().screen();
  for (auto [x, y] : {std::pair{10, 0}, std::pair{0, 10}, std::pair{63, 10}, std::pair{10, 47}})
    EXPECT_EQ(screen.at(x, y), platform::FixedCell(3)) << x << "," << y;
  EXPECT_EQ(screen.at(10, 10), platform::kBlack);
}

TEST(Warped, StartRoundsHalvesToEvenBeforeHalving) {
  // MaxY 4: 0.875 * 4 = 3.5 -> 4 -> Start 2; 0.625 * 4 = 2.5 -> 2 -> Start 1.
  struct Case {
    double r;
    long long start;
  };
  for (const Case c : {Case{0.875, 2}, Case{0.625, 1}, Case{0.0, 0}}) {
    ModuleRig rig(20, 5);
    rig.scriptRandom({0.5, 0.1, 0.1, c.r}, 0.5);
    rig.run(&DrawWarped, 1 + 1);
    const auto steps = StepsOf(rig.recorder);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].of("WindowLine").at(0).at(0), c.start) << "r " << c.r;
  }
}

TEST(Warped, PicksChooseTheFamiliesOutsideTheFirstCycle) {
  struct Case {
    double r1, r2, r3;  // PickRed, PickGreen, PickBlue = floor(r * 3) + 1
    std::vector<long long> colours;
  };
  const Case cases[] = {
      {0.1, 0.1, 0.1, FourOf({1, 4})},     // 1,1,1: A and D
      {0.9, 0.5, 0.9, FourOf({2, 3, 4})},  // 3,2,3: B, C and D
      {0.1, 0.9, 0.5, FourOf({1})},        // 1,3,2: A alone
      {0.5, 0.1, 0.1, {}},                 // 2,1,1: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r1 << "," << c.r2 << "," << c.r3);
    ModuleRig rig(64, 48);
    rig.scriptRandom({c.r1, c.r2, c.r3}, kStart23);  // the fade draws stay below 0.999
    rig.run(&DrawWarped, 1 + static_cast<int>(kCycleSteps) + 1);
    const auto steps = StepsOf(rig.recorder);
    ASSERT_EQ(steps.size(), kCycleSteps + 1);
    EXPECT_EQ(Colours(steps[kCycleSteps]), c.colours);
  }
  // Corners of B, C and D at k = 23 (X - k = 40, Y - k = 24).
  ModuleRig rig(64, 48);
  rig.scriptRandom({0.9, 0.5, 0.9}, kStart23);
  rig.run(&DrawWarped, 1 + static_cast<int>(kCycleSteps) + 1);
  const auto steps = StepsOf(rig.recorder);
  ASSERT_EQ(steps.size(), kCycleSteps + 1);
  const std::vector<Args> expected{
      {23, 0, 40, 23, 2}, {63, 23, 40, 24, 2}, {40, 47, 23, 24, 2}, {0, 24, 23, 23, 2},   // B
      {0, 23, 23, 47, 3}, {23, 47, 63, 24, 3}, {63, 24, 40, 0, 3},  {40, 0, 0, 23, 3},    // C
      {0, 23, 23, 24, 4}, {23, 47, 40, 24, 4}, {63, 24, 40, 23, 4}, {40, 0, 23, 23, 4}};  // D
  EXPECT_EQ(steps[kCycleSteps].of("WindowLine"), expected);
}

TEST(Warped, DriftTouchesEntriesZeroToTheCounter) {
  // Picks 1,2,3 move all three channels; in the first cycle the counter is 2,
  // so entries 0..2 drift one step down (their channels are all above 0 in
  // the three-metal palette) before the rotation carries them to 1..3; the
  // entries above are only rotated.
  ModuleRig rig(64, 48);
  rig.scriptRandom({0.1, 0.5, 0.9, kStart23}, 0.5);
  const auto before = rig.palette.MetalPalette.entries;
  for (std::size_t i = 0; i <= 2; ++i) ASSERT_GT(std::min({before[i].red, before[i].green, before[i].blue}), 0);
  rig.run(&DrawWarped, 1 + 1);
  const auto& after = rig.palette.MetalPalette.entries;
  const auto drifted = [](int v) { return v - 1; };
  for (std::size_t i = 0; i <= 253; ++i) {
    const bool touched = i <= 2;
    EXPECT_EQ(after[i + 1].red, touched ? drifted(before[i].red) : before[i].red) << i;
    EXPECT_EQ(after[i + 1].green, touched ? drifted(before[i].green) : before[i].green) << i;
    EXPECT_EQ(after[i + 1].blue, touched ? drifted(before[i].blue) : before[i].blue) << i;
  }
}

}  // namespace
}  // namespace auralith::modules
