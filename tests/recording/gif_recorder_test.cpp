// The GIF writer on frames made by hand: colours read back through giflib
// equal what the screen showed, only changed rectangles are coded, frames
// with more than 256 colours keep the most frequent ones, and the threads
// leave no trace in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "decoded_gif.h"
#include "platform/backends/headless/headless_backend.h"
#include "recording/gif_recorder.h"
#include "support/headless_fixture.h"

namespace {

using namespace auralith;
using platform::Cell;
using platform::ColourTable;
using platform::IndexedSurface;
using platform::PixelRect;
using recording::GifRecorder;

// Draws surfaces and colour tables by hand, gives them to GifRecorder and reads the finished file
// back, decoded by DecodeGif or as raw bytes. The expected pixels come from
// HeadlessBackend::Capture on the same cells and colours, in the same 0x00RRGGBB form that
// DecodeGif composes, so whole frames compare directly. The order is addFrame for each frame, then
// finish, and only then is the file opened. The delay arithmetic is checked by itself, without a
// file.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The right and bottom edges are exclusive. Nothing here clips, so callers pass rectangles that
// lie inside the surface.
void Fill(IndexedSurface& s, const PixelRect& r, Cell c) {
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) s.put(x, y, c);
}

// A picture of palette stripes on black with a fixed-colour box.
IndexedSurface Picture(int w, int h) {
  IndexedSurface s(w, h);
  for (int y = 4; y < h - 4; ++y)
    for (int x = 8; x < w - 8; ++x) s.put(x, y, platform::PaletteCell((x / 3 + y) % 40));
  // The box covers columns 2 to 6 and the stripes begin at column 8, so they never overlap and the
  // palette cells fill exactly the rectangle the stripes were given.
  Fill(s, {2, 2, 5, 3}, platform::FixedColour(12));
  return s;
}

ColourTable Palette(int phase) {
  ColourTable t;
  for (int i = 0; i < 256; ++i)
    t.setPaletteEntry(i, platform::Rgb{static_cast<std::uint8_t>((i + phase) * 5),
                                       static_cast<std::uint8_t>(100 + i), static_cast<std::uint8_t>(255 - i)});
  return t;
}

TEST(Gif, FramesReadBackAsShownAndOnlyChangedRectanglesAreCoded) {
  auralith::testing::TempFolder dir;
  const auto path = dir.path() / "a.gif";
  const int w = 64, h = 40;
  struct Step {
    IndexedSurface cells;
    ColourTable colours;
  };
  std::vector<Step> steps;
  steps.push_back({Picture(w, h), Palette(0)});
  steps.push_back(steps.back());
  Fill(steps.back().cells, {30, 10, 7, 4}, platform::FixedColour(14));  // a small change
  steps.push_back(steps.back());                                        // nothing at all
  steps.push_back({steps.back().cells, Palette(1)});                    // a palette push
  steps.push_back({steps.back().cells, Palette(2)});                    // another, same cells
  steps.push_back(steps.back());
  steps.back().cells.put(0, h - 1, platform::FixedColour(15));  // one corner pixel

  GifRecorder gif(path, w, h, GifRecorder::Options{20, 2});
  for (const Step& s : steps) gif.addFrame(s.cells, s.colours);
  ASSERT_TRUE(gif.finish()) << gif.error();

  const auralith::testing::DecodedGif d = auralith::testing::DecodeGif(path);
  ASSERT_TRUE(d.error.empty()) << d.error;
  EXPECT_EQ(d.width, w);
  EXPECT_EQ(d.height, h);
  EXPECT_TRUE(d.loopsForever);
  ASSERT_EQ(d.frames.size(), steps.size());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(d.frames[k], platform::HeadlessBackend::Capture(steps[k].cells, steps[k].colours)) << "frame " << k;
    EXPECT_EQ(d.delays[k], 5) << k;
    EXPECT_EQ(d.disposals[k], DISPOSE_DO_NOT) << k;
    EXPECT_FALSE(d.transparent[k]) << k;
    EXPECT_GT(d.tableSizes[k], 0) << "every frame has its own table";
  }
  const PixelRect stripes{8, 4, w - 16, h - 8};
  EXPECT_EQ(d.areas[0], (PixelRect{0, 0, w, h}));
  EXPECT_EQ(d.areas[1], (PixelRect{30, 10, 7, 4}));
  EXPECT_EQ(d.areas[2], (PixelRect{0, 0, 1, 1})) << "a still frame costs one pixel";
  EXPECT_EQ(d.areas[3], stripes) << "a push recolours the palette cells and nothing else";
  EXPECT_EQ(d.areas[4], stripes);
  EXPECT_EQ(d.areas[5], (PixelRect{0, h - 1, 1, 1}));
}

TEST(Gif, BeyondTwoHundredFiftySixColoursTheMostFrequentStayAndTheRestTakeTheNearest) {
  auralith::testing::TempFolder dir;
  const auto path = dir.path() / "many.gif";
  // 256 palette colours and 15 fixed ones besides black: 272 colours, of which
  // the sixteen fixed ones cover the fewest pixels.
  ColourTable colours;
  for (int i = 0; i < 256; ++i)
    colours.setPaletteEntry(i,
                            platform::Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>((i * 37) & 255),
                                          static_cast<std::uint8_t>(7 + (i * 91) % 240)});
  const int w = 256, h = 40;
  IndexedSurface cells(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) cells.put(x, y, platform::PaletteCell(x));
  for (int n = 0; n < 16; ++n) cells.put(n, 0, platform::FixedColour(n));

  const std::vector<std::uint32_t> truth = platform::HeadlessBackend::Capture(cells, colours);
  std::map<std::uint32_t, int> pixelsOf;
  for (std::uint32_t c : truth) ++pixelsOf[c];
  ASSERT_GT(pixelsOf.size(), 256u) << "the case needs more colours than a table holds";
  std::vector<std::pair<int, std::uint32_t>> byUse;
  for (auto [c, n] : pixelsOf) byUse.push_back({-n, c});
  std::sort(byUse.begin(), byUse.end());
  ASSERT_NE(byUse[255].first, byUse[256].first) << "no tie at the cut";
  std::set<std::uint32_t> kept;
  for (int i = 0; i < 256; ++i) kept.insert(byUse[i].second);
  auto nearest = [&](std::uint32_t c) {
    std::uint32_t best = 0;
    long bestD = -1;
    for (std::uint32_t k : kept) {
      long d = 0;
      for (int s = 0; s <= 16; s += 8) {
        const long e = static_cast<long>((c >> s) & 255) - static_cast<long>((k >> s) & 255);
        d += e * e;
      }
      if (bestD < 0 || d < bestD) bestD = d, best = k;
    }
    return best;
  };

  GifRecorder gif(path, w, h, GifRecorder::Options{20, 0});
  gif.addFrame(cells, colours);
  // Nothing changes, but the next frame covers the approximated pixels again,
  // and alone they fit in a table.
  gif.addFrame(cells, colours);
  ASSERT_TRUE(gif.finish()) << gif.error();
  const auralith::testing::DecodedGif d = auralith::testing::DecodeGif(path);
  ASSERT_TRUE(d.error.empty()) << d.error;
  ASSERT_EQ(d.frames.size(), 2u);
  int approximated = 0;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    if (kept.count(truth[i])) {
      ASSERT_EQ(d.frames[0][i], truth[i]) << "pixel " << i;
    } else {
      ASSERT_EQ(d.frames[0][i], nearest(truth[i])) << "pixel " << i;
      ++approximated;
    }
  }
  EXPECT_EQ(approximated, static_cast<int>(pixelsOf.size()) - 256) << "one pixel per colour left out";
  EXPECT_EQ(d.areas[1], (PixelRect{0, 0, 16, 1})) << "just the approximated pixels";
  EXPECT_EQ(d.frames[1], truth);
}

TEST(Gif, TheFileDoesNotDependOnTheCodingThreads) {
  auralith::testing::TempFolder dir;
  const int w = 96, h = 64;
  std::vector<std::filesystem::path> paths;
  std::vector<std::unique_ptr<GifRecorder>> recorders;
  for (int threads : {0, 1, 5}) {
    // Built piecewise: GCC 12 falsely warns (-Wrestrict) about "t" + string.
    std::string name = "t";
    name += std::to_string(threads);
    name += ".gif";
    paths.push_back(dir.path() / name);
    recorders.push_back(std::make_unique<GifRecorder>(paths.back(), w, h, GifRecorder::Options{20, threads}));
  }
  IndexedSurface cells = Picture(w, h);
  for (int k = 0; k < 40; ++k) {
    if (k % 3 == 0) Fill(cells, {k, k % 50, 9, 5}, platform::PaletteCell(100 + k));
    for (auto& r : recorders) r->addFrame(cells, Palette(k / 2));
  }
  for (auto& r : recorders) ASSERT_TRUE(r->finish()) << r->error();
  const std::string first = ReadAll(paths[0]);
  EXPECT_GT(first.size(), 1000u);
  for (std::size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(ReadAll(paths[i]), first) << paths[i];
}

TEST(Gif, DelaysAddUpToTheFrameTimes) {
  for (int fps : {1, 7, 20, 24, 30, 60, 100}) {
    int sum = 0;
    // One frame more than three seconds' worth, so the sum is also checked just past a whole
    // second.
    for (int k = 0; k < 3 * fps + 1; ++k) {
      const int delay = GifRecorder::DelayCentiseconds(k, fps);
      EXPECT_GE(delay, 1) << fps;
      sum += delay;
      // The running total is what gets rounded, not the single delay. At 30 fps the totals are 3,
      // 7 and 10, so the delays go 3, 4, 3; rounding each alone would give 9 after three frames
      // and drift further.
      EXPECT_EQ(sum, static_cast<int>(std::lround(100.0 * (k + 1) / fps))) << "fps " << fps << " frame " << k;
    }
  }
}

TEST(Gif, AFileThatCannotBeWrittenIsReported) {
  auralith::testing::TempFolder dir;
  GifRecorder gif(dir.path() / "missing" / "a.gif", 8, 8, GifRecorder::Options{});
  EXPECT_FALSE(gif.ok());
  EXPECT_NE(gif.error().find("a.gif"), std::string::npos) << gif.error();
  gif.addFrame(IndexedSurface(8, 8), ColourTable{});
  EXPECT_FALSE(gif.finish());
}

}  // namespace
