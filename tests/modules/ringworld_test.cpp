#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "modules/module_table.h"
#include "palette_probe.h"
#include "support/module_rig.h"

namespace auralith::modules {
namespace {

using testing::DrawOf;
using testing::ModuleRig;

// 640 x 479: MaxX 639, MaxY 478, CenterX 319, CenterY 239 (CenterY \ 4 = 59).
constexpr int kW = 640, kH = 479, kCX = 319, kCY = 239;
// Each half of the ring: -3.1416..0 (or 0..3.1416) in steps of 0.001.
constexpr int kHalfRingPixels = 3142;
// Yields before the first pass: the common one, 801 stars, every back-half pixel.
constexpr int kSceneYields = 1 + 801 + 7 * kHalfRingPixels;

// Frequencies 2 and 3, then `fallback` for everything else.
void ScriptRing(ModuleRig& rig, double fallback, std::vector<double> more = {}) {
  // The pair (2, 3) is valid, so it is accepted at once and `more` begins with the first star's
  // draws. A script that reaches the passes needs 2 * 801 = 1602 star draws first.
  std::vector<double> s{DrawOf(2, 5), DrawOf(3, 5)};
  s.insert(s.end(), more.begin(), more.end());
  rig.scriptRandom(s, fallback);
}

// kCX / 2 is an integer division, giving 159. With frequency 2, angle 0 and offset 0 the pixel is
// at x = 319 + 159 = 478.
long long RingX(int freqX, double angle, int offset) {
  return RoundHalfEven(kCX + (kCX / 2) * std::cos(freqX * angle) + offset);
}
// The same offset is added to x and y, so the seven copies of the curve, -3..3, are shifted along
// a diagonal. The amplitude is 239 / 2 = 119.
long long RingY(int freqY, double angle, int offset) {
  return RoundHalfEven(kCY + (kCY / 2) * std::sin(freqY * angle) + offset);
}

TEST(Ringworld, OnlyTheTwelveValidFrequencyPairsAreKept) {
  // Every first draw (FreqX, FreqY); an invalid pair is drawn again, here as (2, 3).
  for (int fx = 1; fx <= 5; ++fx) {
    for (int fy = 1; fy <= 5; ++fy) {
      const bool valid = fx != fy && fy % 2 == 1;
      ModuleRig rig(kW, kH);
      rig.scriptRandom({DrawOf(fx, 5), DrawOf(fy, 5), DrawOf(2, 5), DrawOf(3, 5), 0.5, 0.25}, 0.7);
      rig.run(&DrawRingworld, kSceneYields);
      const int ex = valid ? fx : 2, ey = valid ? fy : 3;
      const auto stars = rig.recorder.callsOf("WindowPixel");
      ASSERT_EQ(stars.size(), 1u + 801u);
      // The stars take the draws after the accepted pair.
      const std::vector<long long> firstStar =
          valid ? std::vector<long long>{RoundHalfEven(DrawOf(2, 5) * 639), RoundHalfEven(DrawOf(3, 5) * 478), 0}
                : std::vector<long long>{320, 120, 0};  // 319.5 and 119.5 round to even
      EXPECT_EQ(stars[1].args, firstStar) << fx << "," << fy;
      const auto pixels = rig.recorder.callsOf("SetPixel");
      ASSERT_EQ(pixels.size(), 2u * 7 * kHalfRingPixels);
      for (int o = -3; o <= 3; ++o) {
        for (int k = 0; k < kHalfRingPixels; k += 7) {
          const double a = -3.1416 + k * 0.001;
          const auto& p = pixels[static_cast<std::size_t>((o + 3) * kHalfRingPixels + k)];
          ASSERT_EQ(p.args[0], RingX(ex, a, o)) << fx << "," << fy << " offset " << o << " k " << k;
          ASSERT_EQ(p.args[1], RingY(ey, a, o)) << fx << "," << fy << " offset " << o << " k " << k;
        }
      }
    }
  }
}

TEST(Ringworld, RingColoursRunFromZeroInEachHalfAndTheFrontIsDrawnOverTheGlobe) {
  ModuleRig rig(kW, kH);
  ScriptRing(rig, 0.3);
  rig.run(&DrawRingworld, kSceneYields);
  const auto& calls = rig.recorder.calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].op, "ClearWindow") << "clears before anything else";
  EXPECT_EQ(calls[1].op, "WindowPixel");
  EXPECT_EQ(calls[1].args, (std::vector<long long>{0, 0, -1}));

  // Order: all back-half pixels, then every arc of the globe, then the front half.
  std::size_t firstArc = calls.size(), lastArc = 0;
  std::vector<std::size_t> pixelAt;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == "Arc") {
      firstArc = std::min(firstArc, i);
      lastArc = i;
    }
    if (calls[i].op == "SetPixel") pixelAt.push_back(i);
  }
  ASSERT_EQ(pixelAt.size(), 2u * 7 * kHalfRingPixels);
  const std::size_t half = 7 * kHalfRingPixels;
  EXPECT_LT(pixelAt[half - 1], firstArc);
  EXPECT_GT(pixelAt[half], lastArc);

  for (std::size_t n = 0; n < pixelAt.size(); ++n) {
    const auto& args = calls[pixelAt[n]].args;
    const int k = static_cast<int>(n % kHalfRingPixels);
    const int o = static_cast<int>((n % half) / kHalfRingPixels) - 3;
    ASSERT_EQ(args[2], static_cast<long long>(platform::PALETTEINDEX(k % 256))) << "pixel " << n;
    if (n >= half) {  // the front half: angle 0..3.1416
      const double a = k * 0.001;
      ASSERT_EQ(args[0], RingX(2, a, o)) << "front k " << k << " offset " << o;
      ASSERT_EQ(args[1], RingY(3, a, o)) << "front k " << k << " offset " << o;
    }
  }
  // What the front half left on the window: its last pixel in palette index 3141 Mod 256.
  const auto& last = calls[pixelAt.back()].args;
  EXPECT_EQ(rig.hp.platform.display().screen().at(static_cast<int>(last[0]), static_cast<int>(last[1])),
            platform::PaletteCell(3141 % 256));
}

TEST(Ringworld, GlobeMeridianPensAndBoxes) {
  ModuleRig rig(kW, kH);
  ScriptRing(rig, 0.3);
  const auto objects = rig.hp.platform.gdi().liveObjectCount();
  rig.run(&DrawRingworld, kSceneYields);
  EXPECT_EQ(rig.hp.platform.gdi().liveObjectCount(), objects);

  struct Arc {
    int pen;
    std::vector<long long> args;
  };
  std::vector<Arc> arcs;
  int pen = -1;
  for (const auto& c : rig.recorder.calls) {
    if (c.op == "CreatePen") pen = static_cast<int>(c.args[0]);
    if (c.op == "DeleteObject") pen = -1;
    if (c.op == "Arc") {
      ASSERT_NE(pen, -1) << "arc drawn without a pen";
      arcs.push_back({pen, c.args});
    }
  }
  const int q = kCY / 4;  // 59
  ASSERT_EQ(arcs.size(), 2u * (2 * q + 1));
  std::map<long long, int> leftLast, rightLast;  // half-width -> pen the meridian ends in
  for (int i = 0; i <= 2 * q; ++i) {
    const Arc& left = arcs[static_cast<std::size_t>(i)];
    const int w = q - i;
    EXPECT_EQ(left.pen, w + q + 1) << "left " << w;
    EXPECT_EQ(left.args, (std::vector<long long>{kCX - w + 1, 177, kCX + w + 1, 295, kCX, 0, kCX, 357}));
    leftLast[std::abs(w)] = left.pen;

    const Arc& right = arcs[static_cast<std::size_t>(2 * q + 1 + i)];
    const int v = -q + i;
    EXPECT_EQ(right.pen, PaletteIndexOfValue(v + q - 1)) << "right " << v;
    EXPECT_EQ(right.args, (std::vector<long long>{kCX - v - 1, 177, kCX + v - 1, 295, kCX, 357, kCX, 0}));
    rightLast[std::abs(v)] = right.pen;
  }
  EXPECT_EQ(arcs.front().pen, 119);
  EXPECT_EQ(arcs[2 * q].pen, 1);
  EXPECT_EQ(arcs[2 * q + 1].pen, 255) << "value -1";
  EXPECT_EQ(arcs.back().pen, 117);
  for (int k = 0; k <= q; ++k) {
    EXPECT_EQ(leftLast[k], 60 - k) << "left half-width " << k;
    EXPECT_EQ(rightLast[k], 58 + k) << "right half-width " << k;
  }
}

// One snapshot of the palette at each pass's wait: before its drift and rotation.
struct PassRun {
  explicit PassRun(int passes, int speed = 3, double fallback = 0.9, std::vector<double> more = {})
      : rig(kW, kH, speed), probe(rig, [](const char* op) { return std::string_view(op) == "WaitDelay"; }) {
    ScriptRing(rig, fallback, std::move(more));
    rig.run(&DrawRingworld, kSceneYields + passes);
  }
  // The rig has to be declared before the probe: members are built in declaration order and the
  // probe is constructed from the rig.
  ModuleRig rig;
  testing::SnapshotObserver probe;
};

TEST(Ringworld, PassesWaitOnceRotateOnceAndDriftByTurnThenFifths) {
  // Draws of 0.9 give picks 5, 5, 5: only the turn's channel moves. The turn
  // advances at passes 1, 129 and 384: red, then green, then blue.
  PassRun r(386);
  const auto& s = r.probe.snapshots;
  ASSERT_EQ(s.size(), 386u) << "one wait per pass, and the routine is still running";
  for (std::size_t p = 1; p < s.size(); ++p) EXPECT_EQ(s[p].refreshes - s[p - 1].refreshes, 1u) << "pass " << p;
  using M = testing::ChannelsMoved;
  struct Case {
    std::size_t pass;
    M moved;
  };
  for (const Case c :
       {Case{1, M{true, false, false}}, Case{128, M{true, false, false}}, Case{129, M{false, true, false}},
        Case{383, M{false, true, false}}, Case{384, M{false, false, true}}, Case{385, M{false, false, true}}}) {
    EXPECT_EQ(testing::DriftThenRotation(s[c.pass - 1].entries, s[c.pass].entries, 0, 7), c.moved)
        << "pass " << c.pass;
  }
}

TEST(Ringworld, FifthsAddChannelsToTheTurn) {
  // Picks 1, 2, 3 in the first pass: every channel moves besides the turn's red.
  const double stars = 0.5;
  std::vector<double> more(1602, stars);
  // These follow the 1602 star draws and so become the first pass's picks. The fallback 0.9 then
  // serves as the fade draw and starts no fade.
  for (double r : {DrawOf(1, 5), DrawOf(2, 5), DrawOf(3, 5)}) more.push_back(r);
  PassRun r(2, 3, 0.9, more);
  ASSERT_EQ(r.probe.snapshots.size(), 2u);
  EXPECT_EQ(testing::DriftThenRotation(r.probe.snapshots[0].entries, r.probe.snapshots[1].entries, 0, 7),
            (testing::ChannelsMoved{true, true, true}));
}

TEST(Ringworld, FadeOrRestartEndsThePictureWithoutClearingAndTheNextStartClears) {
  struct Case {
    const char* why;
    int speed;
    bool restart;
    std::uint64_t pushes;
  };
  for (const Case c :
       {Case{"fade, fast", 3, false, 1 + 11}, Case{"fade, slow", 0, false, 1 + 64}, Case{"restart", 3, true, 0}}) {
    ModuleRig rig(kW, kH, c.speed);
    testing::SnapshotObserver probe(rig, [](const char* op) { return std::string_view(op) == "WaitDelay"; });
    std::vector<double> more(1602, 0.5);
    more.insert(more.end(), {0.9, 0.9, 0.9, 0.99995});  // first pass: picks, then the fade draw
    ScriptRing(rig, 0.9, more);
    rig.values.RestartDrawing = c.restart;
    rig.run(&DrawRingworld, kSceneYields + 64 * 256 + 10);
    ASSERT_TRUE(rig.returned) << c.why;
    EXPECT_FALSE(rig.values.RestartDrawing) << c.why;
    EXPECT_EQ(probe.snapshots.size(), c.restart ? 0u : 1u) << c.why << ": returns in the first pass";
    if (!c.restart) {
      EXPECT_EQ(rig.hp.platform.display().refreshCount() - probe.snapshots[0].refreshes, c.pushes)
          << c.why << ": the rotation, then every pass of the fade";
    }
    int clears = 0;
    for (const auto& call : rig.recorder.calls) clears += call.op == "ClearWindow";
    EXPECT_EQ(clears, 1) << c.why << ": only the clear on entry";
    const auto& screen = rig.hp.platform.display().screen();
    int drawn = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) drawn += screen.at(x, y) != platform::kBlack;
    EXPECT_GT(drawn, 10000) << c.why << ": the picture stays up";

    // The next tick's call clears the window before its first star.
    rig.recorder.calls.clear();
    ScriptRing(rig, 0.5);
    rig.run(&DrawRingworld, 1);
    ASSERT_GE(rig.recorder.calls.size(), 2u);
    EXPECT_EQ(rig.recorder.calls[0].op, "ClearWindow") << c.why;
    drawn = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) drawn += screen.at(x, y) != platform::kBlack;
    EXPECT_EQ(drawn, 0) << c.why;
  }
}

}  // namespace
}  // namespace auralith::modules
