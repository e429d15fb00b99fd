#include <gtest/gtest.h>

#include <cmath>

#include "modules/module_table.h"
#include "palette_probe.h"
#include "support/module_rig.h"

namespace auralith::modules {
namespace {

using testing::DrawOf;
using testing::ModuleRig;

// Steps of one sweep, 0..6.2832 by the angle step of each speed (7 sweeps like 1).
int SweepSteps(int speed) {
  switch (speed) {
    case 3:
      return 1257;
    case 2:
      return 3142;
    case 0:
      return 12567;
    default:
      return 6284;
  }
}

// Yields before the first step of pass p (1-based): the common one, 1601 stars,
// the set-up sweep, and for each pass its top and its steps.
int YieldsBeforeStep(int speed, int pass, int step = 1) {
  const int n = SweepSteps(speed);
  // The set-up sweep has as many steps as a pass, hence the plain n. Speed 3, pass 2, step 1 gives
  // 1 + 1601 + 1257 + 1258 + 1 = 4118.
  return 1 + 1601 + n + (pass - 1) * (1 + n) + 1 + (step - 1);
}

// 640 x 479: CenterX 319, CenterY 239; rings 227..464, sweep radius 26, sun
// j = 1..37, planets of radius 89 at distance 137.
constexpr int kCX = 319, kCY = 239;
// Radii run from 0.95 * 239 = 227.05 to 0.95 * 478 + 10 = 464.1, both rounded, which makes 238
// rings. The sun uses odd j only, so 1, 3, .. 37 makes 19 discs.
constexpr int kRings = 464 - 227 + 1, kSun = 19;

TEST(PlanetaryGears, SceneShapesAndPensStayWithin20To235) {
  ModuleRig rig(640, 479, 3);
  rig.scriptRandom({}, 0.5);
  const auto objects = rig.hp.platform.gdi().liveObjectCount();
  rig.run(&DrawPlanetaryGears, YieldsBeforeStep(3, 2));  // the scene and one whole pass
  EXPECT_EQ(rig.hp.platform.gdi().liveObjectCount(), objects) << "every pen deleted";
  EXPECT_EQ(rig.recorder.callsOf("WindowPixel").size(), 1u + 1601u);

  const auto shapes = rig.recorder.shapesWithPens();
  ASSERT_EQ(shapes.size(), static_cast<std::size_t>(kRings + 1257 + kSun + 2 * 1257));
  for (const auto& s : shapes) {
    ASSERT_GE(s.pen, 20);
    ASSERT_LE(s.pen, 235);
  }
  for (int n = 0; n < kRings; ++n) {
    const auto& s = shapes[static_cast<std::size_t>(n)];
    const int d = 227 + n;
    ASSERT_EQ(s.shape.op, "Ellipse");
    EXPECT_EQ(s.pen, d % 216 + 20);
    EXPECT_EQ(s.shape.args, (std::vector<long long>{kCX - d, kCY - d, kCX + d, kCY + d}));
  }
  EXPECT_EQ(shapes[240 - 227].pen, 44) << "ring radius 240";
  const auto& firstArc = shapes[kRings];
  EXPECT_EQ(firstArc.shape.op, "Arc");
  EXPECT_EQ(firstArc.pen, 20);
  EXPECT_EQ(firstArc.shape.args, (std::vector<long long>{293, 239, 345, 291, kCX, kCY, kCX, 291}))
      << "circle of radius 26 through the centre; Sgn(0) = 0 in x";
  EXPECT_EQ(shapes[kRings + 440].pen, 24) << "angle 2.2";
  EXPECT_EQ(shapes[kRings + 1256].shape.op, "Arc");
  for (int n = 0; n < kSun; ++n) {
    const auto& s = shapes[static_cast<std::size_t>(kRings + 1257 + n)];
    const int j = 1 + 2 * n;
    ASSERT_EQ(s.shape.op, "Ellipse");
    EXPECT_EQ(s.pen, j + 20);
    EXPECT_EQ(s.shape.args, (std::vector<long long>{kCX + j, kCY + j, kCX - j, kCY - j}));
  }
  // The pass: one pen per step, its two planets drawn with it.
  double a = 0;  // summed step by step, as the sweep does
  for (int k = 0; k < 1257; ++k, a += 0.005) {
    const auto& p1 = shapes[static_cast<std::size_t>(kRings + 1257 + kSun + 2 * k)];
    const auto& p2 = shapes[static_cast<std::size_t>(kRings + 1257 + kSun + 2 * k + 1)];
    ASSERT_EQ(p1.pen, RoundHalfEven(a * 100) % 216 + 20) << "step " << k;
    ASSERT_EQ(p2.pen, p1.pen);
  }
}

TEST(PlanetaryGears, PairingsPlaceThePlanets) {
  const double D = 137, q = 89;
  struct P {
    double x, y;
  };
  const auto A = [&](double t) { return P{kCX + D * std::sin(t), kCY + D * std::cos(t)}; };
  const auto B = [&](double t) { return P{kCX - D * std::sin(t), kCY - D * std::cos(t)}; };
  const auto box = [&](P p) {
    return std::vector<long long>{RoundHalfEven(p.x - q), RoundHalfEven(p.y - q), RoundHalfEven(p.x + q),
                                  RoundHalfEven(p.y + q)};
  };
  for (int pairing : {0, 1, 2}) {
    ModuleRig rig(640, 479, 3);
    std::vector<double> script(3202, 0.5);
    script.insert(script.end(), {0.5, 0.5, 0.5, DrawOf(pairing + 1, 3)});
    rig.scriptRandom(script, 0.5);
    rig.run(&DrawPlanetaryGears, YieldsBeforeStep(3, 2));
    const auto ellipses = rig.recorder.callsOf("Ellipse");
    ASSERT_EQ(ellipses.size(), static_cast<std::size_t>(kRings + kSun + 2 * 1257));
    std::vector<double> angles{0};  // summed step by step, as the sweep does
    while (angles.size() < 1257) angles.push_back(angles.back() + 0.005);
    for (int k : {0, 1, 300, 628, 1000, 1256}) {
      const double a = angles[static_cast<std::size_t>(k)];
      const P first = pairing == 2 ? B(6.2832 - a) : A(a);
      const P second = pairing == 0 ? B(6.2832 - a) : pairing == 1 ? A(a - 3.1416) : B(3.1416 - a);
      const auto& e1 = ellipses[static_cast<std::size_t>(kRings + kSun + 2 * k)];
      const auto& e2 = ellipses[static_cast<std::size_t>(kRings + kSun + 2 * k + 1)];
      EXPECT_EQ(e1.args, box(first)) << "pairing " << pairing << " step " << k;
      EXPECT_EQ(e2.args, box(second)) << "pairing " << pairing << " step " << k;
    }
  }
}

// The working palette after a run that stops at the given yield.
testing::PaletteEntries PaletteAt(int width, int height, int speed, const std::vector<double>& script,
                                  double fallback, int yields, std::uint64_t* refreshes = nullptr) {
  // A new rig for each call makes runs with equal arguments repeatable, so two calls that differ
  // only in yields show what happened between the two stops.
  ModuleRig rig(width, height, speed);
  rig.scriptRandom(script, fallback);
  rig.run(&DrawPlanetaryGears, yields);
  EXPECT_FALSE(rig.returned);
  if (refreshes != nullptr) *refreshes = rig.hp.platform.display().refreshCount();
  return rig.palette.MetalPalette.entries;
}

TEST(PlanetaryGears, RotationsPerPassFollowTheSpeed) {
  struct Case {
    int speed;
    std::uint64_t rotations;
  };
  // Every 16th step at speeds 3 and 1 (and 7, swept like 1), every 8th at 2, every 32nd at 0.
  for (const Case c : {Case{3, 79}, Case{2, 393}, Case{1, 393}, Case{0, 393}, Case{7, 393}}) {
    std::uint64_t before = 0, after = 0;
    ModuleRig built(64, 49, c.speed);
    const auto untouched = PaletteAt(64, 49, c.speed, {}, 0.5, YieldsBeforeStep(c.speed, 1), &before);
    EXPECT_EQ(untouched, built.palette.MetalPalette.entries) << "the set-up never touches the palette";
    PaletteAt(64, 49, c.speed, {}, 0.5, YieldsBeforeStep(c.speed, 2) - 1, &after);
    EXPECT_EQ(after - before, c.rotations) << "speed " << c.speed;
  }
}

TEST(PlanetaryGears, FirstStepOfAPassDriftsEntries10To15WithTheRuleTurnedRound) {
  using M = testing::ChannelsMoved;
  struct Case {
    int red, green, blue;
    M moved;
  };
  for (const Case c : {Case{1, 2, 3, M{false, false, false}}, Case{2, 1, 1, M{true, true, true}},
                       Case{1, 1, 1, M{false, true, true}}, Case{3, 2, 1, M{true, false, true}}}) {
    std::vector<double> script(3202, 0.5);
    script.insert(script.end(), {DrawOf(c.red, 3), DrawOf(c.green, 3), DrawOf(c.blue, 3)});
    const auto before = PaletteAt(64, 49, 3, script, 0.1, YieldsBeforeStep(3, 1, 1));
    const auto after = PaletteAt(64, 49, 3, script, 0.1, YieldsBeforeStep(3, 1, 2));
    EXPECT_EQ(testing::DriftThenRotation(before, after, 10, 15), c.moved)
        << "picks " << c.red << c.green << c.blue;
    // Step 2 of the sweep neither drifts nor rotates.
    EXPECT_EQ(PaletteAt(64, 49, 3, script, 0.1, YieldsBeforeStep(3, 1, 3)), after);
  }
}

TEST(PlanetaryGears, ChannelsAreDrawnAgainWhenThePassCounterWrapsWithCenterY) {
  // 64 x 15: CenterY 7, so Cycle runs 2, 4, 6, 1, 3, 5, 7, 2, 4, 6, 1, ...: the
  // channels are drawn in passes 1, 5 and 12.
  const double none[3] = {DrawOf(1, 3), DrawOf(2, 3), DrawOf(3, 3)};  // no channel moves
  std::vector<double> script(3202, 0.5);
  // Appends one pass's draws in the order they are used. A pass marked wrongly would shift the
  // draws of the passes after it.
  const auto pass = [&](bool draws, const double* picks) {
    if (draws) script.insert(script.end(), picks, picks + 3);
    script.insert(script.end(), {0.1, 0.1});  // pairing, no fade
  };
  const double redBlue[3] = {0.5, 0.5, 0.5};  // picks 2, 2, 2: red and blue move
  for (int p = 1; p <= 12; ++p) pass(p == 1 || p == 5 || p == 12, p == 5 ? redBlue : none);
  using M = testing::ChannelsMoved;
  // Passes 4 and 11 come just before a redraw and must still show the old picks; 5 and 12 must
  // show the new ones.
  for (const auto& [p, moved] : std::vector<std::pair<int, M>>{
           {4, M{}}, {5, M{true, false, true}}, {11, M{true, false, true}}, {12, M{}}}) {
    const auto before = PaletteAt(64, 15, 3, script, 0.1, YieldsBeforeStep(3, p, 1));
    const auto after = PaletteAt(64, 15, 3, script, 0.1, YieldsBeforeStep(3, p, 2));
    EXPECT_EQ(testing::DriftThenRotation(before, after, 10, 15), moved) << "pass " << p;
  }
}

TEST(PlanetaryGears, ARestartRequestIsNoticedAtTheTopOfAPassAndClears) {
  // Raised before the first pass, or at step 10 of the first pass: the sweep
  // then finishes before the request is seen.
  for (const bool duringSweep : {false, true}) {
    ModuleRig rig(64, 49, 3);
    rig.scriptRandom({}, 0.5);
    // Counts the set-up's pens, one per ring, arc and sun disc. Here that is 56 - 23 + 1 = 34
    // rings, 1257 arcs and 2 discs, 1293 in all.
    const int setupPens = (RoundHalfEven(0.95 * 48 + 10) - RoundHalfEven(0.95 * 24) + 1) + 1257 +
                          (IDiv(RoundHalfEven(0.32 * 24), 2) + 1) / 2;
    int pens = 0;
    testing::SnapshotObserver probe(rig, [&](const char* op) {
      // The count must rise at each CreatePen in both cases, so the increment stands before the
      // duringSweep test.
      if (std::string_view(op) == "CreatePen" && ++pens == setupPens + 10 && duringSweep)
        rig.values.RestartDrawing = true;
      return false;
    });
    rig.values.RestartDrawing = !duringSweep;
    rig.run(&DrawPlanetaryGears, YieldsBeforeStep(3, 3));
    ASSERT_TRUE(rig.returned) << duringSweep;
    EXPECT_FALSE(rig.values.RestartDrawing);
    EXPECT_EQ(rig.recorder.calls.back().op, "ClearWindow");
    // A request raised at step 10 still lets all 1257 steps create their pens; one raised
    // beforehand allows none.
    EXPECT_EQ(pens, setupPens + (duringSweep ? 1257 : 0)) << "sweep steps after the request";
    const auto& screen = rig.hp.platform.display().screen();
    for (int y = 0; y < 49; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(screen.at(x, y), platform::kBlack);
  }
}

}  // namespace
}  // namespace auralith::modules
