// Sampling by virtual time: each sample is the screen as last presented at or
// before its moment, black before the first present.
#include <gtest/gtest.h>

#include <vector>

#include "recording/frame_sampler.h"

namespace {

using namespace auralith;
using platform::Cell;
using platform::ColourTable;
using platform::IndexedSurface;
using recording::FrameSampler;

TEST(Recording, SamplesShowTheLastPresentAtOrBeforeTheirTime) {
  // 10 fps: samples at 0, 100, 200, 300 and 400 ms.
  struct Case {
    const char* what;
    std::vector<std::pair<std::int64_t, Cell>> presents;  // time, the code the screen is filled with
    std::vector<Cell> expected;                           // the code each sample shows
  };
  const Cell a = platform::PaletteCell(1), b = platform::PaletteCell(2), c = platform::PaletteCell(3),
             d = platform::FixedColour(9), e = platform::FixedColour(12);
  const std::vector<Case> cases = {
      {"one on every sample, one between, two in one gap",
       {{0, a}, {100000, b}, {150000, c}, {160000, d}, {390000, e}},
       {a, b, d, d, e}},
      {"black before the first present", {{20000, a}, {250000, b}}, {platform::kBlack, a, a, b, b}},
      {"a present just after a sample waits for the next", {{1, a}, {100001, b}}, {platform::kBlack, a, b, b, b}},
      {"no present at all", {}, {0, 0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    std::vector<Cell> seen;
    FrameSampler sampler(6, 4, 10, FrameSampler::SamplesBefore(450000, 10),
                         [&](const IndexedSurface& s, const ColourTable&) {
                           for (int y = 0; y < s.height(); ++y)
                             for (int x = 0; x < s.width(); ++x) ASSERT_EQ(s.at(x, y), s.at(0, 0)) << k.what;
                           seen.push_back(s.at(0, 0));
                         });
    IndexedSurface screen(6, 4);
    for (auto [t, code] : k.presents) {
      screen.fill(code);
      screen.markAllDirty();
      sampler.onPresent(screen, ColourTable{}, t);
      screen.clearDirty();
    }
    sampler.finish();
    EXPECT_EQ(seen, k.expected) << k.what;
  }
}

TEST(Recording, ASampleHasTheRowsThatChangedAndKeepsTheRest) {
  std::vector<IndexedSurface> seen;
  std::vector<platform::Rgb> entryOne;
  FrameSampler sampler(5, 6, 20, 3, [&](const IndexedSurface& s, const ColourTable& c) {
    seen.push_back(s);
    entryOne.push_back(c.paletteEntry(1));
  });
  IndexedSurface screen(5, 6);
  screen.fill(platform::PaletteCell(1));
  screen.markAllDirty();
  ColourTable colours;
  colours.setPaletteEntry(1, {10, 20, 30});
  sampler.onPresent(screen, colours, 0);
  screen.clearDirty();
  // Rows 2 and 3 change; a palette push comes with them.
  for (int x = 0; x < 5; ++x)
    screen.put(x, 2, platform::FixedColour(7)), screen.put(x, 3, platform::FixedColour(8));
  screen.markDirty(2, 3);
  colours.setPaletteEntry(1, {40, 50, 60});
  sampler.onPresent(screen, colours, 50000);
  screen.clearDirty();
  // A present with nothing dirty keeps every cell.
  sampler.onPresent(screen, colours, 100000);
  sampler.finish();
  ASSERT_EQ(seen.size(), 3u);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(seen[0].at(x, y), platform::PaletteCell(1));
      EXPECT_EQ(seen[1].at(x, y), screen.at(x, y)) << x << "," << y;
      EXPECT_EQ(seen[2].at(x, y), screen.at(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(entryOne[0], (platform::Rgb{10, 20, 30}));
  EXPECT_EQ(entryOne[1], (platform::Rgb{40, 50, 60}));
}

TEST(Recording, SampleCountCoversEveryMomentBeforeTheStop) {
  struct Case {
    std::int64_t stopMicros;
    int fps;
    std::int64_t samples;
  };
  for (const Case& c : std::vector<Case>{{3000000, 20, 60},
                                         {0, 20, 1},
                                         {1000000, 7, 7},
                                         {1030000, 20, 21},
                                         {50000, 20, 1},
                                         {50001, 20, 2},
                                         {60000000, 20, 1200},
                                         {86400000000, 100, 8640000}}) {
    EXPECT_EQ(FrameSampler::SamplesBefore(c.stopMicros, c.fps), c.samples) << c.stopMicros << " us at " << c.fps;
  }
}

}  // namespace
