#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "modules/module_table.h"
#include "modules/pen_groups.h"
#include "platform/gdi/raster.h"

namespace auralith::modules {
namespace {

using platform::IndexedSurface;
using platform::PaletteCell;
using testing::ModuleRig;
using testing::PenGroups;
using testing::Segment;

// The burst's twelve lines for pen i, in whatever order: the square of
// half-size 2i round the centre, and from each of the four points i off the
// centre along the axes two rays out to opposite edges of the screen, level
// with each other and 20 times as far off the centre as they start.
void ExpectBurstShape(const std::vector<Segment>& lines, long long cx, long long cy, long long maxX,
                      long long maxY, long long i) {
  ASSERT_EQ(lines.size(), 12u);
  const auto unordered = [](Segment s) {
    if (std::pair{s[2], s[3]} < std::pair{s[0], s[1]}) s = {s[2], s[3], s[0], s[1]};
    return s;
  };
  const long long left = cx - 2 * i, right = cx + 2 * i, top = cy - 2 * i, bottom = cy + 2 * i;
  const std::set<Segment> square{unordered({left, top, right, top}), unordered({left, bottom, right, bottom}),
                                 unordered({left, top, left, bottom}), unordered({right, top, right, bottom})};
  std::set<Segment> sides;
  std::map<std::pair<long long, long long>, std::vector<std::pair<long long, long long>>> raysFrom;
  for (const Segment& s : lines) {
    if (square.count(unordered(s)) != 0) {
      sides.insert(unordered(s));
    } else {
      raysFrom[{s[0], s[1]}].push_back({s[2], s[3]});
    }
  }
  EXPECT_EQ(sides, square) << "the square";
  EXPECT_EQ(raysFrom.size(), 4u) << "rays start only at the four points";
  for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
    const std::vector<std::pair<long long, long long>>& ends = raysFrom[{cx + dx * i, cy + dy * i}];
    ASSERT_EQ(ends.size(), 2u) << "from (" << dx << ", " << dy << ")";
    if (dx != 0) {  // off to the side: down to the bottom and up to the top edge
      EXPECT_EQ(ends[0].first, cx + 20LL * dx * i);
      EXPECT_EQ(ends[1].first, cx + 20LL * dx * i);
      EXPECT_EQ((std::set<long long>{ends[0].second, ends[1].second}), (std::set<long long>{0, maxY}));
    } else {  // above or below: out to the left and the right edge
      EXPECT_EQ(ends[0].second, cy + 20LL * dy * i);
      EXPECT_EQ(ends[1].second, cy + 20LL * dy * i);
      EXPECT_EQ((std::set<long long>{ends[0].first, ends[1].first}), (std::set<long long>{0, maxX}));
    }
  }
}

TEST(Luminarium, PictureOn640x480IsTheBurstThenTheTwoHalfLenses) {
  ModuleRig rig(640, 480);
  rig.scriptRandom({}, 0.5);
  const auto live = rig.hp.platform.gdi().liveObjectCount();
  rig.run(&DrawLuminarium, 1);  // ends at the first step's yield: the picture is complete
  const auto& calls = rig.recorder.calls;
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "WindowPixel");
  EXPECT_EQ(calls[0].args, (std::vector<long long>{0, 0, -1}));
  EXPECT_EQ(calls[1].op, "SetRasterMode");
  EXPECT_EQ(calls[1].args, (std::vector<long long>{1}));
  EXPECT_EQ(testing::CountOps(calls, "WaitDelay"), 0u) << "no step before the first yield";

  const auto groups = PenGroups(calls);
  ASSERT_EQ(groups.size(), 239u + 119u + 119u);
  for (int i = 1; i <= 239; ++i) {
    const auto& g = groups[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(g.pen, i);
    SCOPED_TRACE("burst i = " + std::to_string(i));
    ExpectBurstShape(g.segments(), 319, 239, 639, 479, i);
  }
  // Copy mode again after the last burst pen and before the first lens pen.
  std::size_t lastBurstDelete = 0, pens = 0;
  for (std::size_t k = 0; k < calls.size() && pens <= 239; ++k) {
    if (calls[k].op == "CreatePen") ++pens;
    if (calls[k].op == "DeleteObject" && pens == 239) lastBurstDelete = k;
  }
  ASSERT_LT(lastBurstDelete + 2, calls.size());
  EXPECT_EQ(calls[lastBurstDelete + 1].op, "SetRasterMode");
  EXPECT_EQ(calls[lastBurstDelete + 1].args, (std::vector<long long>{0}));
  EXPECT_EQ(calls[lastBurstDelete + 2].op, "CreatePen");

  // q = 59: boxes on rows 177..295, left halves 119 down to 1, right halves -1 (255) up to 117.
  for (int k = 0; k < 119; ++k) {
    const int i = 59 - k;
    const auto& g = groups[static_cast<std::size_t>(239 + k)];
    EXPECT_EQ(g.pen, i + 60) << "left i = " << i;
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].op, "Arc");
    EXPECT_EQ(g.calls[0].args, (std::vector<long long>{319 - i + 1, 177, 319 + i + 1, 295, 319, 0, 319, 357}));
  }
  for (int k = 0; k < 119; ++k) {
    const int i = -59 + k;
    const auto& g = groups[static_cast<std::size_t>(239 + 119 + k)];
    EXPECT_EQ(g.pen, k == 0 ? 255 : k - 1) << "right i = " << i;
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].args, (std::vector<long long>{319 - i - 1, 177, 319 + i - 1, 295, 319, 357, 319, 0}));
  }
  EXPECT_EQ(rig.hp.platform.gdi().liveObjectCount(), live) << "every pen deleted";
}

TEST(Luminarium, CrossingLinesHoldTheXorOfTheirValuesAndTheLensIsCopiedOver) {
  ModuleRig rig(640, 480);
  rig.scriptRandom({}, 0.5);
  rig.run(&DrawLuminarium, 1);
  const IndexedSurface& screen = rig.hp.platform.display().screen();
  const int w = 640, h = 480;

  // Each burst line the module drew, on its own: which pixels it covers.
  const auto groups = PenGroups(rig.recorder.calls);
  ASSERT_GE(groups.size(), 239u);
  std::vector<int> coverage(static_cast<std::size_t>(w * h), 0), xorOfValues(coverage.size(), 0);
  IndexedSurface scratch(w, h);
  scratch.clearDirty();
  const platform::raster::Ink marker{PaletteCell(1), platform::raster::Mode::Copy};
  for (int i = 1; i <= 239; ++i) {
    ASSERT_EQ(groups[static_cast<std::size_t>(i - 1)].pen, i);
    for (const Segment& s : groups[static_cast<std::size_t>(i - 1)].segments()) {
      platform::raster::Line(scratch, static_cast<int>(s[0]), static_cast<int>(s[1]), static_cast<int>(s[2]),
                             static_cast<int>(s[3]), marker);
      for (int y = scratch.dirtyTop(); y <= scratch.dirtyBottom(); ++y)
        for (int x = 0; x < w; ++x)
          if (scratch.at(x, y) != platform::kBlack) {
            const auto k = static_cast<std::size_t>(y * w + x);
            ++coverage[k];
            xorOfValues[k] ^= i;
            scratch.put(x, y, platform::kBlack);
          }
      scratch.clearDirty();
    }
  }
  // The lens in copy mode: the last arc over a pixel decides it.
  IndexedSurface lens(w, h);
  const int q = 59;
  for (int i = q; i >= -q; --i)
    platform::raster::Arc(lens, 319 - i + 1, 3 * q, 319 + i + 1, 5 * q, 319, 0, 319, 357,
                          {PaletteCell(PaletteIndexOfValue(i + q + 1)), platform::raster::Mode::Copy});
  for (int i = -q; i <= q; ++i)
    platform::raster::Arc(lens, 319 - i - 1, 3 * q, 319 + i - 1, 5 * q, 319, 357, 319, 0,
                          {PaletteCell(PaletteIndexOfValue(i + q - 1)), platform::raster::Mode::Copy});

  int single = 0, crossings = 0, lensPixels = 0, wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto k = static_cast<std::size_t>(y * w + x);
      platform::Cell expected = platform::kBlack;
      if (lens.at(x, y) != platform::kBlack) {
        expected = lens.at(x, y);
        ++lensPixels;
      } else if (coverage[k] > 0) {
        expected = PaletteCell(xorOfValues[k]);
        single += coverage[k] == 1;     // over black: its own value
        crossings += coverage[k] == 2;  // a XOR b
      }
      if (screen.at(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") holds " << screen.at(x, y) << ", expected " << expected
                      << " (" << coverage[k] << " lines)";
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(single, 1000);
  EXPECT_GT(crossings, 1000);
  EXPECT_GT(lensPixels, 1000);
}

TEST(Luminarium, EachStepDriftsTheLowestSixteenAndRotatesOnce) {
  ModuleRig rig(64, 48);
  rig.scriptRandom({}, 0.5);  // t = 1 (red), draws 3, 3, 3: blue joins, green stays
  const auto ref = rig.palette.ReferencePalette();
  // The first yield comes before the step's work, so two yields are needed for one complete step.
  rig.run(&DrawLuminarium, 2);
  const auto& e = rig.palette.MetalPalette.entries;
  EXPECT_EQ(e[0].red, ref[254][0]);
  // Each entry has moved up one place, so old entry 16 is now at 17, unchanged; the red of old
  // entry 254 is expected at both 0 and 255.
  for (int k = 16; k <= 254; ++k) {
    EXPECT_EQ(e[static_cast<std::size_t>(k + 1)].red, ref[static_cast<std::size_t>(k)][0]) << k;
    EXPECT_EQ(e[static_cast<std::size_t>(k + 1)].blue, ref[static_cast<std::size_t>(k)][2]) << k;
  }
  // The drift is applied before the rotation, so drifted entries 0..15 are found at 1..16. The
  // absolute difference accepts a step in either direction.
  for (int k = 0; k <= 15; ++k) {
    const auto& now = e[static_cast<std::size_t>(k + 1)];
    const auto& was = ref[static_cast<std::size_t>(k)];
    EXPECT_EQ(std::abs(now.red - was[0]), 1) << "red drifts, entry " << k;
    EXPECT_EQ(now.green, was[1]) << "green stays, entry " << k;
    EXPECT_EQ(std::abs(now.blue - was[2]), 1) << "blue drifts, entry " << k;
  }
}

TEST(Luminarium, ChannelsAreChosenOnTheFirstStepAndThenOnceEvery255) {
  ModuleRig rig(16, 12);
  auto& calls = rig.recorder.calls;
  // Draws go into the same list as the drawing calls, so each can be assigned to the step whose
  // WaitDelay came before it.
  rig.hp.platform.random().setSource([&calls] {
    calls.push_back({"Rnd", {}});
    return 0.5;
  });
  rig.run(&DrawLuminarium, 1 + 700);
  std::vector<int> drawsPerStep;
  for (const auto& c : calls) {
    if (c.op == "WaitDelay") drawsPerStep.push_back(0);
    if (c.op == "Rnd") {
      ASSERT_FALSE(drawsPerStep.empty()) << "no draw before the first step";
      ++drawsPerStep.back();
    }
  }
  ASSERT_EQ(drawsPerStep.size(), 700u);
  for (std::size_t s = 1; s <= 700; ++s) {
    // After the first choice the next comes at step 129, then every 255 steps: 129 + 255 = 384 and
    // 384 + 255 = 639.
    const bool chooses = s == 1 || s == 129 || s == 384 || s == 639;
    EXPECT_EQ(drawsPerStep[s - 1], chooses ? 4 : 1) << "step " << s;  // three channel draws and the fade draw
  }
}

TEST(Luminarium, FadeOnlyWhenTheDrawIsAbove09999) {
  // At speed 3 a fade is 11 passes of 256 yields each.
  struct Case {
    double draw;
    std::size_t steps;
  };
  for (const Case c : {Case{0.9999, 2817}, Case{0.99991, 1}}) {
    ModuleRig rig(16, 12);
    rig.scriptRandom({0.5, 0.5, 0.5, c.draw}, 0.5);
    rig.run(&DrawLuminarium, 2 + 11 * 256);
    EXPECT_EQ(rig.recorder.count("WaitDelay"), c.steps) << c.draw;
  }
}

TEST(Luminarium, ARestartFoundAtTheFirstStepClearsThePictureBeforeAnyPaletteStep) {
  ModuleRig rig(640, 480);
  rig.scriptRandom({}, 0.5);
  rig.values.RestartDrawing = true;
  rig.run(&DrawLuminarium, 10);
  EXPECT_TRUE(rig.returned);
  EXPECT_FALSE(rig.values.RestartDrawing);
  ASSERT_FALSE(rig.recorder.calls.empty());
  EXPECT_EQ(rig.recorder.calls.back().op, "ClearWindow");
  EXPECT_EQ(rig.recorder.count("WaitDelay"), 0u);
  EXPECT_GT(rig.recorder.count("LineTo"), 2000u) << "the picture was drawn first";
  const IndexedSurface& screen = rig.hp.platform.display().screen();
  int lit = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) lit += screen.at(x, y) != platform::kBlack;
  EXPECT_EQ(lit, 0);
  const auto& e = rig.palette.MetalPalette.entries;
  const auto& ref = rig.palette.ReferencePalette();
  for (std::size_t k = 0; k < 256; ++k)
    EXPECT_TRUE(e[k].red == ref[k][0] && e[k].green == ref[k][1] && e[k].blue == ref[k][2])
        << "no palette step: entry " << k;
}

}  // namespace
}  // namespace auralith::modules
