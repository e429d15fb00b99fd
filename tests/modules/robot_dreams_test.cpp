#include <gtest/gtest.h>

#include "modules/module_table.h"
#include "modules/pen_groups.h"

namespace auralith::modules {
namespace {

using testing::Call;
using testing::ModuleRig;
using testing::PenGroup;
using testing::PenGroups;
using testing::Segment;

using Args = std::vector<long long>;

// The (Gap, Reach) pairs of one figure, in drawing order.
std::vector<std::pair<long long, long long>> FigureSteps(long long firstGap, long long cy) {
  std::vector<std::pair<long long, long long>> steps;
  // Reach restarts at 1 for every Gap and climbs by Gap. With firstGap 3 and cy 7 the reaches are
  // 1 4 7, then 1 5, 1 6, 1 7 and 1, which makes ten steps.
  for (long long g = firstGap; g <= cy; ++g)
    for (long long h = 1; h <= cy; h += g) steps.emplace_back(g, h);
  return steps;
}

// Calls after the n-th WaitDelay (1-based), up to the next one.
std::vector<Call> PassCalls(const std::vector<Call>& calls, std::size_t n) {
  std::vector<Call> out;
  std::size_t seen = 0;
  for (const Call& c : calls) {
    // The WaitDelay markers are dropped from the result, and n = 0 would give the calls before the
    // first pass.
    if (c.op == "WaitDelay") ++seen;
    else if (seen == n) out.push_back(c);
  }
  return out;
}

TEST(RobotDreams, FirstPassFigureOn640x480) {
  struct Case {
    double gapDraw;
    long long firstGap;
    std::size_t steps;
  };
  // r·239 = 215.1 -> 215 \ 2 + 1 = 108; r = 0 starts at 1 (1580 steps).
  for (const Case c : {Case{0.9, 108, 275}, Case{0.0, 1, 1580}}) {
    ModuleRig rig(640, 480);
    // PickRed 1, PickGreen 2, PickBlue 3; no fade; the gap draw.
    rig.scriptRandom({0.1, 0.3, 0.5, 0.5, c.gapDraw}, 0.5);
    const auto live = rig.hp.platform.gdi().liveObjectCount();
    rig.run(&DrawRobotDreams, 2 + static_cast<int>(c.steps));  // up to the second pass's yield
    const auto groups = PenGroups(rig.recorder.calls);
    const auto steps = FigureSteps(c.firstGap, 239);
    ASSERT_EQ(steps.size(), c.steps);
    ASSERT_EQ(groups.size(), c.steps) << "gap draw " << c.gapDraw;
    const long long cx = 319, cy = 239, m = 1, t = 1;  // Turn is 1 in the first pass
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const auto [g, h] = steps[k];
      const PenGroup& pen = groups[k];
      EXPECT_EQ(pen.pen, (g + h) % 256) << g << "/" << h;
      const auto ellipses = pen.only("Ellipse");
      ASSERT_EQ(ellipses.size(), 5u) << "four and the centred one whatever PickRed is";
      EXPECT_EQ(ellipses[0].args, (Args{cx - h * m, cy + g * t, cx - g * t, cy + h * m}));
      EXPECT_EQ(ellipses[1].args, (Args{cx + h * m, cy - g * t, cx + g * t, cy - h * m}));
      EXPECT_EQ(ellipses[2].args, (Args{cx + h * m, cy + g * t, cx + g * t, cy + h * m}));
      EXPECT_EQ(ellipses[3].args, (Args{cx - h * m, cy - g * t, cx - g * t, cy - h * m}));
      EXPECT_EQ(ellipses[4].args, (Args{cx - 2 * h, cy - 3 * h, cx + 2 * h, cy + 3 * h}));
      EXPECT_TRUE(pen.segments().empty()) << "no corner lines in the first figure";
      if (g == 100 && h == 201) {
        EXPECT_EQ(pen.pen, 45);
      }
    }
    EXPECT_EQ(rig.hp.platform.gdi().liveObjectCount(), live);
    EXPECT_EQ(rig.recorder.count("WaitDelay"), 1u);
  }
}

TEST(RobotDreams, FirstGapRoundsHalvesToEvenAndNeverStartsBelowOne) {
  // CenterY 256 keeps r·CenterY exact.
  struct Case {
    double r;
    long long firstGap;
  };
  for (const Case c : {Case{0.0, 1}, Case{1.0 / 256, 1}, Case{1.5 / 256, 2}, Case{2.5 / 256, 2},
                       Case{3.5 / 256, 3}, Case{255.9 / 256, 129}}) {
    ModuleRig rig(64, 514);
    ASSERT_EQ(rig.values.CenterY, 256);
    rig.scriptRandom({0.1, 0.3, 0.5, 0.5, c.r}, 0.5);
    rig.run(&DrawRobotDreams, 3);  // the first figure step
    const auto groups = PenGroups(rig.recorder.calls);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].pen, c.firstGap + 1) << c.r;  // Reach starts at 1
  }
}

void CopperOnly(ModuleRig& rig) {
  rig.palette.BuildFromSaverMetals(palette::COPPER);
  // Selecting has to follow the build, because building replaces the platform palette and its
  // handle.
  rig.hp.platform.gdi().SelectPalette(&rig.dc, rig.palette.PaletteHandle(), false);
  rig.hp.platform.gdi().RealizePalette(&rig.dc);
}

TEST(RobotDreams, DriftedEntriesTurnGreyWhenRedAndGreenPicksAgree) {
  struct Case {
    double red, green;
    bool grey;
  };
  // Turn 1 moves red; PickGreen 2 moves green; PickBlue 5 leaves blue.
  for (const Case c : {Case{0.3, 0.3, true}, Case{0.7, 0.3, false}}) {
    ModuleRig rig(40, 16);  // CenterY 7; gap draw 0.5 starts at 3: a figure of 10 steps
    CopperOnly(rig);        // the low entries of the three-metal palette are grey already
    rig.scriptRandom({c.red, c.green, 0.9, 0.5, 0.5}, 0.5);
    const auto ref = rig.palette.ReferencePalette();
    rig.run(&DrawRobotDreams, 1 + (1 + 10) + 9);  // ten whole passes
    ASSERT_EQ(rig.recorder.count("WaitDelay"), 10u);
    // Pass 10 drifted entries 0..18 (Cycle 18), then rotated them to 1..19.
    const auto& e = rig.palette.MetalPalette.entries;
    int greyEntries = 0, colouredBefore = 0;
    for (std::size_t k = 1; k <= 19; ++k) {
      greyEntries += e[k].red == e[k].green && e[k].blue == e[k].green;
      colouredBefore += ref[k - 1][0] != ref[k - 1][1] || ref[k - 1][2] != ref[k - 1][1];
    }
    ASSERT_GT(colouredBefore, 0) << "the built palette has colour there";
    if (c.grey) {
      EXPECT_EQ(greyEntries, 19);
    } else {
      EXPECT_LT(greyEntries, 19);
    }
    if (!c.grey) {
      // Only red moved: one pass, entry 0 -> 1.
      ModuleRig one(40, 16);
      CopperOnly(one);
      one.scriptRandom({c.red, c.green, 0.9, 0.5, 0.5}, 0.5);
      const auto r0 = one.palette.ReferencePalette()[0];
      one.run(&DrawRobotDreams, 1 + (1 + 10));
      const auto& e1 = one.palette.MetalPalette.entries[1];
      EXPECT_EQ(std::abs(e1.red - r0[0]), 1);
      EXPECT_EQ(std::abs(e1.green - r0[1]), 1);
      EXPECT_EQ(e1.blue, r0[2]);
    }
  }
}

TEST(RobotDreams, LaterFiguresFollowPickRedAndComeOnlyWhenRedAndBlueAgree) {
  // 40 x 16 (CenterY 7): with the gap draw 0 a figure is 21 steps. Pass 33 is the
  // first with Cycle 1 again; Turn is then 2.
  struct Case {
    double red, blue;
    std::size_t pens, ellipses, segments;
  };
  for (const Case c : {Case{0.1, 0.1, 21, 0, 0}, Case{0.3, 0.3, 21, 0, 0}, Case{0.5, 0.5, 21, 4, 0},
                       Case{0.7, 0.7, 21, 5, 8}, Case{0.9, 0.9, 21, 5, 0}, Case{0.7, 0.1, 0, 0, 0}}) {
    ModuleRig rig(40, 16);
    std::vector<double> draws{0.9, 0.1, 0.9, 0.5, 0.0};  // first pass
    draws.resize(draws.size() + 31, 0.5);                // passes 2..32: the fade draw
    for (double d : {c.red, 0.5, c.blue, 0.5, 0.0}) draws.push_back(d);
    rig.scriptRandom(draws, 0.5);
    rig.run(&DrawRobotDreams, 1 + (1 + 21) + 31 + (1 + 21));
    ASSERT_EQ(PenGroups(PassCalls(rig.recorder.calls, 1)).size(), 21u);
    const auto groups = PenGroups(PassCalls(rig.recorder.calls, 33));
    ASSERT_EQ(groups.size(), c.pens) << "PickRed draw " << c.red << ", PickBlue draw " << c.blue;
    const long long m = static_cast<long long>(c.red * 5) + 1, t = 2, cx = 19, cy = 7;
    const auto steps = FigureSteps(1, 7);
    for (std::size_t k = 0; k < groups.size(); ++k) {
      const auto [g, h] = steps[k];
      const auto ellipses = groups[k].only("Ellipse");
      const auto lines = groups[k].segments();
      ASSERT_EQ(ellipses.size(), c.ellipses) << m;
      ASSERT_EQ(lines.size(), c.segments) << m;
      if (!ellipses.empty()) {
        EXPECT_EQ(ellipses[0].args, (Args{cx - h * m, cy + g * t, cx - g * t, cy + h * m}));
      }
      if (ellipses.size() == 5) {
        EXPECT_EQ(ellipses[4].args, (Args{cx - 3 * h, cy - m * h, cx + 3 * h, cy + m * h}));
      }
      if (!lines.empty()) {
        const long long X = 39, Y = 15;
        EXPECT_EQ(lines, (std::vector<Segment>{{0, 0, X, g},
                                               {X, 0, X - g, Y},
                                               {X, Y, 0, Y - g},
                                               {0, Y, g, 0},
                                               {0, 0, g, Y},
                                               {X, 0, 0, g},
                                               {X, Y, X - g, 0},
                                               {0, Y, X, Y - g}}));
      }
    }
  }
}

TEST(RobotDreams, NoFadeInTheFirstPass) {
  // A fade at speed 3 would spend 11 x 256 yields before the figure.
  ModuleRig rig(40, 16);
  rig.scriptRandom({0.1, 0.3, 0.5, 0.99995, 0.0}, 0.5);
  // The budget covers just the wait and the 21 steps, so a fade would use it up and leave fewer
  // pen groups.
  rig.run(&DrawRobotDreams, 1 + (1 + 21));
  EXPECT_EQ(PenGroups(rig.recorder.calls).size(), 21u);
}

TEST(RobotDreams, ARestartRequestClearsAndReturnsAtTheTopOfAPass) {
  ModuleRig rig(40, 16);
  rig.scriptRandom({}, 0.5);
  rig.values.RestartDrawing = true;
  rig.run(&DrawRobotDreams, 10);
  EXPECT_TRUE(rig.returned);
  EXPECT_FALSE(rig.values.RestartDrawing);
  const auto& calls = rig.recorder.calls;
  // With no WaitDelay among the calls, the request was seen before the first pass began its wait.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "WindowPixel");
  EXPECT_EQ(calls[1].op, "ClearWindow");
}

}  // namespace
}  // namespace auralith::modules
