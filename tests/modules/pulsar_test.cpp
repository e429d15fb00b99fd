#include <gtest/gtest.h>

#include <cmath>

#include "modules/module_table.h"
#include "palette_probe.h"
#include "support/module_rig.h"

namespace auralith::modules {
namespace {

using testing::DrawOf;
using testing::ModuleRig;

constexpr int kDenseSweep = 12567;  // 0..6.2832 in steps of 0.0005
constexpr int kCoarseSweep = 1257;  // in steps of 0.005

int SweepArcs(int speed) { return speed == 2 || speed == 3 ? kCoarseSweep : kDenseSweep; }

TEST(Pulsar, TheTwoFastSpeedsSweepCoarselyEveryOtherSettingDensely) {
  for (int speed : {0, 1, 2, 3, 7, -1}) {
    ModuleRig rig(64, 48, speed);
    rig.scriptRandom({}, 0.5);
    // The common yield, one per arc, then the first pass in full.
    rig.run(&DrawPulsar, 1 + SweepArcs(speed) + 1);
    EXPECT_EQ(rig.recorder.callsOf("Arc").size(), static_cast<std::size_t>(SweepArcs(speed))) << "speed " << speed;
    EXPECT_EQ(rig.recorder.callsOf("WaitDelay").size(), 1u) << "speed " << speed;
  }
}

TEST(Pulsar, StarsComeAllAtOnceBeforeTheFirstSweepYield) {
  ModuleRig rig(64, 48);
  rig.scriptRandom({0.5, 0.25}, 0.999);
  rig.run(&DrawPulsar, 1);  // stops at the first yield of the sweep
  const auto pixels = rig.recorder.callsOf("WindowPixel");
  ASSERT_EQ(pixels.size(), 801u);
  EXPECT_EQ(pixels[0].args, (std::vector<long long>{0, 0, -1}));
  EXPECT_EQ(pixels[1].args, (std::vector<long long>{32, 12, 1})) << "31.5 rounds to even; star 1 in colour 1";
  for (std::size_t i = 1; i <= 800; ++i) EXPECT_EQ(pixels[i].args[2], static_cast<long long>(i % 16)) << i;
  EXPECT_EQ(pixels[800].args, (std::vector<long long>{63, 47, 0}));
  EXPECT_TRUE(rig.recorder.callsOf("Arc").empty());
}

TEST(Pulsar, SweptRingArcsAndDiscPens) {
  // 640 x 600: CenterX 319, CenterY 299, SweepRadius 149, disc j = 1..269.
  ModuleRig rig(640, 600, 3);
  rig.scriptRandom({}, 0.5);
  rig.run(&DrawPulsar, 1 + kCoarseSweep);
  const auto shapes = rig.recorder.shapesWithPens();
  ASSERT_EQ(shapes.size(), static_cast<std::size_t>(kCoarseSweep + 135));
  const double R = 149;
  double a = 0;  // summed step by step, as the loop does: 11 steps make 0.05499.., pen value 5
  for (int k = 0; k < kCoarseSweep; ++k, a += 0.005) {
    const auto& s = shapes[static_cast<std::size_t>(k)];
    ASSERT_EQ(s.shape.op, "Arc");
    ASSERT_EQ(s.pen, RoundHalfEven(a * 100) % 216 + 20) << "k " << k;
    const double cx = 319 + R * std::sin(a), cy = 299 + R * std::cos(a);
    const auto sgn = [](double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; };
    const std::vector<long long> expected{RoundHalfEven(cx - R),
                                          RoundHalfEven(cy - R),
                                          RoundHalfEven(cx + R),
                                          RoundHalfEven(cy + R),
                                          319,
                                          299,
                                          RoundHalfEven(cx + sgn(std::sin(a)) * R),
                                          RoundHalfEven(cy + sgn(std::cos(a)) * R)};
    ASSERT_EQ(s.shape.args, expected) << "k " << k;
  }
  EXPECT_EQ(shapes[0].shape.args, (std::vector<long long>{170, 299, 468, 597, 319, 299, 319, 597}))
      << "Sgn(0) = 0 in x at angle 0";
  EXPECT_EQ(shapes[440].pen, 24) << "angle 2.2";
  for (int n = 0; n < 135; ++n) {
    const auto& s = shapes[static_cast<std::size_t>(kCoarseSweep + n)];
    const int j = 1 + 2 * n;
    ASSERT_EQ(s.shape.op, "Ellipse");
    EXPECT_EQ(s.pen, j % 216 + 20) << "j " << j;
    EXPECT_EQ(s.shape.args, (std::vector<long long>{319 + j, 299 + j, 319 - j, 299 - j}));
  }
  EXPECT_EQ(shapes[kCoarseSweep + 0].pen, 21);
  EXPECT_EQ(shapes[kCoarseSweep + 107].pen, 235) << "j = 215";
  EXPECT_EQ(shapes[kCoarseSweep + 108].pen, 21) << "j = 217";
}

// Snapshots of the palette at every pass's wait (before that pass's drift).
struct PassRun {
  // `fadeYields` leaves room for fades on the way: they yield before every entry of every pass.
  PassRun(int passes, std::vector<double> script, double fallback, int speed = 3, int fadeYields = 0)
      : rig(64, 48, speed), probe(rig, [](const char* op) { return std::string_view(op) == "WaitDelay"; }) {
    rig.scriptRandom(std::move(script), fallback);
    rig.run(&DrawPulsar, 1 + SweepArcs(speed) + passes + fadeYields);
  }
  ModuleRig rig;
  testing::SnapshotObserver probe;
};

TEST(Pulsar, PassesDriftTheLowestEightByThirdsRedrawnEvery121Passes) {
  // First picks 1, 1, 1 (red), then 2, 2, 2 (green) from pass 62 on.
  std::vector<double> script(1600, 0.3);
  script.insert(script.end(), {DrawOf(1, 3), DrawOf(1, 3), DrawOf(1, 3)});
  PassRun r(64, script, 0.5);
  const auto& s = r.probe.snapshots;
  ASSERT_EQ(s.size(), 64u);
  for (std::size_t p = 1; p < s.size(); ++p) EXPECT_EQ(s[p].refreshes - s[p - 1].refreshes, 1u) << "pass " << p;
  using M = testing::ChannelsMoved;
  for (const auto& [pass, moved] : std::vector<std::pair<std::size_t, M>>{{1, M{true, false, false}},
                                                                          {61, M{true, false, false}},
                                                                          {62, M{false, true, false}},
                                                                          {63, M{false, true, false}}}) {
    EXPECT_EQ(testing::DriftThenRotation(s[pass - 1].entries, s[pass].entries, 0, 7), moved) << "pass " << pass;
  }
}

TEST(Pulsar, ARareFadeRunsInsideAPassWhichThenRotatesAndGoesOn) {
  // Refreshes from the first pass's wait to the second's: the fade's passes and
  // the rotation; at speed 0 also the scene's own first showing, which falls
  // due during the 256 ms wait and goes out at the fade's first yield.
  struct Case {
    int speed;
    int fadePushes;
    std::uint64_t refreshes;
  };
  for (const Case c : {Case{3, 11, 11 + 1}, Case{0, 64, 1 + 64 + 1}}) {
    std::vector<double> script(1600, 0.3);
    script.insert(script.end(), {0.5, 0.5, 0.5, 0.99995});  // pass 1: picks, then the fade draw
    PassRun r(3, script, 0.5, c.speed, c.fadePushes * 256);
    const auto& s = r.probe.snapshots;
    ASSERT_EQ(s.size(), 3u) << "the routine goes on after the fade";
    EXPECT_EQ(s[1].refreshes - s[0].refreshes, c.refreshes) << "speed " << c.speed;
    EXPECT_EQ(s[2].refreshes - s[1].refreshes, 1u) << "speed " << c.speed;
    // Picks 2, 2, 2 drift green; the fade undoes the first pass's drift before the rotation.
    EXPECT_EQ(testing::DriftThenRotation(s[0].entries, s[1].entries, 0, 7), testing::ChannelsMoved{});
    EXPECT_EQ(testing::DriftThenRotation(s[1].entries, s[2].entries, 0, 7),
              (testing::ChannelsMoved{false, true, false}));
    EXPECT_FALSE(r.rig.returned);
  }
}

TEST(Pulsar, ARestartRequestClearsTheWindowAndReturns) {
  ModuleRig rig(64, 48, 3);
  rig.scriptRandom({}, 0.5);
  rig.values.RestartDrawing = true;
  rig.run(&DrawPulsar, 1 + kCoarseSweep + 5);
  ASSERT_TRUE(rig.returned);
  EXPECT_FALSE(rig.values.RestartDrawing);
  EXPECT_EQ(rig.recorder.calls.back().op, "ClearWindow");
  EXPECT_TRUE(rig.recorder.callsOf("WaitDelay").empty());
  const auto& screen = rig.hp.platform.display().screen();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(screen.at(x, y), platform::kBlack) << x << "," << y;
}

}  // namespace
}  // namespace auralith::modules
