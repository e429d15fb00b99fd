#include <gtest/gtest.h>

#include <algorithm>

#include "modules/module_table.h"
#include "modules/pen_groups.h"

namespace auralith::modules {
namespace {

using platform::IndexedSurface;
using testing::Call;
using testing::ModuleRig;
using testing::PenGroups;
using testing::Segment;

using Args = std::vector<long long>;

TEST(Moonscape, LandscapeOn640x480HasHorizonStarsGroundAndPlanet) {
  ModuleRig rig(640, 480);
  // The first set's two stars at (0, 238) and (159, 119); every other draw is 0.5.
  rig.scriptRandom({0.0, 0.999, 0.25, 0.5}, 0.5);
  rig.run(&DrawMoonscape, 1);  // ends at the first step's yield
  const auto& calls = rig.recorder.calls;
  ASSERT_GE(calls.size(), 1u + 119 * 11);
  EXPECT_EQ(calls[0].op, "WindowPixel");
  EXPECT_EQ(calls[0].args, (Args{0, 0, -1}));

  // 119 sets: horizon, two stars, pen i, three ground lines, pen deleted.
  std::size_t k = 1;
  for (long long i = 1; i <= 119; ++i) {
    ASSERT_EQ(calls[k].op, "WindowLine") << i;
    EXPECT_EQ(calls[k].args, (Args{0, 239, 639, 239, 15}));
    const Args first = i == 1 ? Args{0, 238, 1} : Args{319, 119, i % 16};
    const Args second = i == 1 ? Args{159, 119, 1} : Args{319, 119, i % 16};
    EXPECT_EQ(calls[k + 1].op, "WindowPixel");
    EXPECT_EQ(calls[k + 1].args, first) << i;
    EXPECT_EQ(calls[k + 2].args, second) << i;
    ASSERT_EQ(calls[k + 3].op, "CreatePen");
    EXPECT_EQ(calls[k + 3].args, (Args{i}));
    k += 4 + 6 + 1;
    EXPECT_EQ(calls[k - 1].op, "DeleteObject");
  }
  const auto groups = PenGroups(calls);
  ASSERT_EQ(groups.size(), 119u + 119u + 119u);
  for (long long i = 1; i <= 119; ++i)
    EXPECT_EQ(groups[static_cast<std::size_t>(i - 1)].segments(),
              (std::vector<Segment>{{319 - i, 239, 319 - 20 * i, 479},
                                    {319 + i, 239, 319 + 20 * i, 479},
                                    {319 - 2 * i, 239 + 2 * i, 319 + 2 * i, 239 + 2 * i}}))
        << i;

  // Planet: q = 59 round column 159, boxes on rows 59..177; left halves 119 down to 1,
  // right halves -1 (255) up to 117.
  for (int n = 0; n < 119; ++n) {
    const long long i = 59 - n;
    const auto& g = groups[static_cast<std::size_t>(119 + n)];
    EXPECT_EQ(g.pen, i + 60);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].op, "Arc");
    EXPECT_EQ(g.calls[0].args, (Args{159 - i + 1, 59, 159 + i + 1, 177, 159, 0, 159, 239}));
  }
  for (int n = 0; n < 119; ++n) {
    const long long i = -59 + n;
    const auto& g = groups[static_cast<std::size_t>(238 + n)];
    EXPECT_EQ(g.pen, n == 0 ? 255 : n - 1);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].args, (Args{159 - i - 1, 59, 159 + i - 1, 177, 159, 239, 159, 0}));
  }

  // On the screen: above the horizon only the planet is in palette colours.
  const IndexedSurface& s = rig.hp.platform.display().screen();
  int top = 480, bottom = -1, left = 640, right = -1;
  for (int y = 0; y < 239; ++y)
    for (int x = 0; x < 640; ++x)
      if (platform::IsPalette(s.at(x, y))) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_EQ(top, 59);
  EXPECT_EQ(bottom, 176) << "the box bottom row is outside the outline";
  EXPECT_GE(left, 99);
  EXPECT_LE(right, 219);
  EXPECT_NEAR((left + right) / 2.0, 159, 1.0);
  EXPECT_EQ(s.at(0, 238), platform::FixedColour(1)) << "first star";
  // The horizon is drawn again before every set, so only the last set's two rays,
  // which start on it, show over it.
  int white = 0;
  for (int x = 0; x < 640; ++x) {
    const platform::Cell c = s.at(x, 239);
    white += c == platform::FixedColour(15);
    EXPECT_TRUE(c == platform::FixedColour(15) || c == platform::PaletteCell(119)) << "horizon at " << x;
  }
  EXPECT_GE(white, 620);
  EXPECT_EQ(s.at(200, 239), platform::PaletteCell(119));
  EXPECT_EQ(s.at(438, 239), platform::PaletteCell(119));
}

// Takes a copy of the screen whenever the flicker block or the wait is about to be drawn.
struct SnapshotRecorder final : DrawingObserver {
  SnapshotRecorder(ModuleRig& r) : rig(r) {}
  void call(const char* op, std::initializer_list<long long> args) override {
    rig.recorder.call(op, args);
    const std::string name(op);
    if (name == "BitBlt" || name == "WaitDelay") {
      shots.push_back(rig.hp.platform.display().screen());
      times.push_back(rig.hp.backend.nowMicros());
    }
  }
  ModuleRig& rig;
  std::vector<IndexedSurface> shots;
  std::vector<std::int64_t> times;
};

std::vector<Call> Flicker(const std::vector<Call>& calls) {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.op == "BitBlt" || c.op == "WaitDelay") out.push_back(c);
  return out;
}

std::vector<double> StarsThen(std::vector<double> stepDraws) {
  // Set 1 puts its stars at (319, 10) and (330, 20) in the block's source;
  // every other star lands at (319, 119), outside it.
  std::vector<double> d{319.5 / 639, 10.5 / 239, 330.5 / 639, 20.5 / 239};
  d.resize(119 * 4, 0.5);
  d.insert(d.end(), stepDraws.begin(), stepDraws.end());
  return d;
}

TEST(Moonscape, FlickerBlockIsXoredOnForTheWaitAndOffAgain) {
  ModuleRig rig(640, 480, /*speed=*/3);
  SnapshotRecorder snap(rig);
  rig.drawing.setObserver(&snap);
  rig.scriptRandom(StarsThen({0.9, 0.1, 0.3, 0.5, 0.5}), 0.5);  // h +1, d1 1, d2 2, d3 3
  rig.run(&DrawMoonscape, 1 + 3);
  const auto flicker = Flicker(rig.recorder.calls);
  const long long inv = platform::SRCINVERT;
  // Step 1 still has h and the draws at 0; then the block climbs 2 rows and moves 2 columns a step.
  const std::vector<Args> expected{{319, 180, 39, 29, 319, 1, inv}, {750}, {319, 180, 39, 29, 319, 1, inv},
                                   {322, 178, 39, 29, 327, 1, inv}, {750}, {322, 178, 39, 29, 327, 1, inv},
                                   {324, 176, 39, 29, 327, 1, inv}, {750}, {324, 176, 39, 29, 327, 1, inv}};
  ASSERT_EQ(flicker.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(flicker[k].args, expected[k]) << k;

  // Shots: before the first BitBlt, at the wait (block on), before the second BitBlt,
  // and before step 2's first BitBlt (block off again).
  ASSERT_GE(snap.shots.size(), 4u);
  const IndexedSurface& before = snap.shots[0];
  const IndexedSurface& shown = snap.shots[1];
  const IndexedSurface& after = snap.shots[3];
  int changed = 0, different = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inBlock = x >= 319 && x < 319 + 39 && y >= 180 && y < 180 + 29;
      const platform::Cell want =
          inBlock ? platform::SourceInvert(before.at(x, y), before.at(x, y - 179)) : before.at(x, y);
      if (shown.at(x, y) != want) ++different;
      changed += shown.at(x, y) != before.at(x, y);
      if (after.at(x, y) != before.at(x, y)) ++different;
    }
  EXPECT_EQ(different, 0);
  EXPECT_EQ(changed, 2) << "the two stars of the source block";
  EXPECT_EQ(shown.at(319, 189), platform::FixedColour(1));
  EXPECT_EQ(shown.at(330, 199), platform::FixedColour(1));
  EXPECT_EQ(snap.times[2] - snap.times[1], 751 * 8) << "speed 3 still waits 751 iterations";
}

TEST(Moonscape, ADrawOfFiveForD3HidesTheBlockForAWholeClimb) {
  ModuleRig rig(640, 480);
  rig.scriptRandom(StarsThen({0.1, 0.5, 0.5, 0.9, 0.5}), 0.5);  // h -1, d3 = 5
  rig.run(&DrawMoonscape, 1 + 130);
  const auto flicker = Flicker(rig.recorder.calls);
  // Steps 2..129 have d3 = 5; step 129 draws afresh (0.5: d3 = 3) after its own wait.
  ASSERT_EQ(flicker.size(), 3u + 128 + 3);
  EXPECT_EQ(flicker[0].op, "BitBlt") << "the first step shows it: d3 is still 0";
  EXPECT_EQ(flicker[2].op, "BitBlt");
  for (std::size_t k = 3; k < 3 + 128; ++k) EXPECT_EQ(flicker[k].op, "WaitDelay") << k;
  EXPECT_EQ(flicker[131].op, "BitBlt") << "the next climb shows it again";
}

TEST(Moonscape, BlockGoesLeftWhenTheSideIsNegative) {
  ModuleRig rig(640, 480);
  rig.scriptRandom(StarsThen({0.1, 0.5, 0.1, 0.5, 0.5}), 0.5);  // h -1, d1 3, d2 1
  rig.run(&DrawMoonscape, 1 + 2);
  const auto flicker = Flicker(rig.recorder.calls);
  ASSERT_GE(flicker.size(), 4u);
  EXPECT_EQ(flicker[3].args, (Args{319 - (2 + 27), 178, 39, 29, 319 + 1, 1, platform::SRCINVERT}));
}

}  // namespace
}  // namespace auralith::modules
