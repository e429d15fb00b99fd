#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "platform/present.h"

namespace auralith::platform {
namespace {

// Packed colours such as 0xFAF0E6 leave the top byte zero, so no converted pixel can be mistaken
// for this marker.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

Cell RandomCell(std::mt19937& rng) {
  // Every code a cell may hold: 0x000..0x1FF and the fixed colours 0x200..0x20F.
  return static_cast<Cell>(rng() % kCellCodeCount);
}

ColourTable RandomColours(std::mt19937& rng) {
  ColourTable colours;
  for (int i = 0; i < 256; ++i) {
    // Values in a braced list are evaluated from left to right, so a given seed produces the same
    // colours everywhere. The casts keep the low byte of each random number.
    colours.setPaletteEntry(i, Rgb{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                   static_cast<std::uint8_t>(rng())});
  }
  return colours;
}

IndexedSurface RandomSurface(int width, int height, std::mt19937& rng) {
  IndexedSurface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s.put(x, y, RandomCell(rng));
  return s;
}

// The row range includes both ends, and an end before the start means no rows. The pitch is width
// plus pitchExtra, counted in pixels and not in bytes.
struct ConversionCase {
  int width, height;
  std::ptrdiff_t pitchExtra;  // pixels between the end of a row and the next row
  std::ptrdiff_t outOffset;   // pixels the output starts past an aligned buffer
  int top, bottom;            // rows to convert; the surface may be smaller
};

// Every pixel of the converted rows is the plain table look-up; every pixel
// outside them, including the pitch gap, is left alone.
void ExpectMatchesReference(const ConversionCase& c, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const IndexedSurface cells = RandomSurface(c.width, c.height, rng);
  const ColourTable colours = RandomColours(rng);
  const std::ptrdiff_t pitch = c.width + c.pitchExtra;
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(pitch * c.height + c.outOffset + 64), kUntouched);
  std::uint32_t* out = buffer.data() + c.outOffset;

  ConvertRows(cells, colours, out, pitch, c.top, c.bottom);

  for (int y = 0; y < c.height; ++y) {
    const bool converted = y >= c.top && y <= c.bottom;
    for (std::ptrdiff_t x = 0; x < pitch; ++x) {
      const std::uint32_t got = out[y * pitch + x];
      const std::uint32_t want =
          converted && x < c.width ? colours.data()[cells.at(static_cast<int>(x), y)] : kUntouched;
      if (got != want) {
        FAIL() << "width " << c.width << " pitch " << pitch << " offset " << c.outOffset << " rows " << c.top
               << ".." << c.bottom << ": pixel (" << x << "," << y << ") is " << std::hex << got << ", want "
               << want;
      }
    }
  }
  for (std::ptrdiff_t i = 0; i < c.outOffset; ++i) EXPECT_EQ(buffer[static_cast<std::size_t>(i)], kUntouched);
  for (std::size_t i = static_cast<std::size_t>(pitch * c.height + c.outOffset); i < buffer.size(); ++i)
    EXPECT_EQ(buffer[i], kUntouched);
}

TEST(PresentConversion, SmallRegionsMatchThePlainLookUp) {
  std::uint32_t seed = 1;
  // The widths sit on and around multiples of 8 and 16, and some are smaller than 8, so both whole
  // blocks and leftover pixels occur. With the gaps and offsets this makes 13 * 4 * 3 = 156 cases,
  // each with its own seed.
  for (int width : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 64, 641}) {
    for (std::ptrdiff_t extra : {0, 1, 3, 5}) {
      for (std::ptrdiff_t offset : {0, 1, 3}) {
        ExpectMatchesReference({width, 5, extra, offset, 0, 4}, seed++);
      }
    }
  }
}

TEST(PresentConversion, LargeRegionsMatchThePlainLookUp) {
  // Above kStreamingConversionPixels, whatever the width's and pitch's alignment.
  static_assert(1031 * 260 >= kStreamingConversionPixels);
  // If the threshold is ever raised above these sizes, the build stops here; otherwise the test
  // would quietly go back to covering small conversions only.
  static_assert(4099 * 65 >= kStreamingConversionPixels);
  std::uint32_t seed = 100;
  // The list includes very narrow, tall surfaces: 17 x 16000 and 1 x 270000 reach a large pixel
  // count with hardly any pixels per row.
  for (const ConversionCase& c : {ConversionCase{1031, 260, 0, 0, 0, 259}, ConversionCase{1031, 260, 3, 1, 0, 259},
                                  ConversionCase{1024, 256, 0, 0, 0, 255}, ConversionCase{1024, 257, 1, 2, 0, 256},
                                  ConversionCase{4099, 65, 7, 3, 0, 64}, ConversionCase{17, 16000, 0, 1, 0, 15999},
                                  ConversionCase{1, 270000, 1, 0, 0, 269999}}) {
    ExpectMatchesReference(c, seed++);
  }
}

TEST(PresentConversion, FramesSharedOutInBandsMatchThePlainLookUp) {
  // Above kParallelConversionPixels: bands of rows on several threads, with
  // fewer rows than threads, a sub-range, and ragged widths and pitches.
  static_assert(1920 * 300 >= kParallelConversionPixels);
  static_assert(600000 >= kParallelConversionPixels);
  std::uint32_t seed = 300;
  for (const ConversionCase& c : {ConversionCase{1920, 300, 0, 0, 0, 299}, ConversionCase{1921, 301, 5, 3, 0, 300},
                                  ConversionCase{600000, 1, 0, 1, 0, 0}, ConversionCase{300001, 2, 2, 0, 0, 1},
                                  ConversionCase{2000, 700, 1, 1, 97, 650}}) {
    ExpectMatchesReference(c, seed++);
  }
}

TEST(PresentConversion, ConversionsFromSeveralThreadsAtOnceStayWhole) {
  // Two callers at once: one gets the pool, the other converts on its own.
  std::vector<std::thread> callers;
  for (std::uint32_t seed : {400u, 401u, 402u}) {
    callers.emplace_back([seed] {
      // Each call owns its surface, colours and buffer, so the threads share nothing here except
      // what ConvertRows uses inside. 1500 * 400 = 600000 pixels is enough for the parallel path,
      // as asserted in the test above.
      for (int round = 0; round < 3; ++round) ExpectMatchesReference({1500, 400, 0, 0, 0, 399}, seed + 10 * round);
    });
  }
  for (std::thread& t : callers) t.join();
}

TEST(PresentConversion, OnlyTheRequestedRowsChange) {
  std::uint32_t seed = 200;
  // Interior ranges, single rows, and ranges reaching past the surface, which are clipped.
  for (const ConversionCase& c :
       {ConversionCase{17, 9, 2, 1, 3, 5}, ConversionCase{17, 9, 2, 1, 4, 4}, ConversionCase{17, 9, 0, 0, -3, 2},
        ConversionCase{17, 9, 0, 0, 6, 40}, ConversionCase{17, 9, 0, 0, 5, 4},
        ConversionCase{2048, 300, 1, 1, 20, 200}, ConversionCase{2048, 300, 1, 1, 150, 299}}) {
    ExpectMatchesReference(c, seed++);
  }
}

TEST(PresentConversion, EmptySurfaceWritesNothing) {
  // Four rows of width 0: the requested range is valid but holds no pixels. The output is a single
  // word, so even one write would show.
  const IndexedSurface empty(0, 4);
  const ColourTable colours;
  std::uint32_t pixel = kUntouched;
  ConvertRows(empty, colours, &pixel, 0, 0, 3);
  ConvertAll(IndexedSurface{}, colours, &pixel);
  EXPECT_EQ(pixel, kUntouched);
}

// One cell of each kind through ConvertAll, the way a frame is shown.
std::vector<std::uint32_t> Show(const std::vector<Cell>& cells, const ColourTable& colours) {
  // The cells form one row, so out[i] is the colour shown for cells[i].
  IndexedSurface s(static_cast<int>(cells.size()), 1);
  for (std::size_t x = 0; x < cells.size(); ++x) s.put(static_cast<int>(x), 0, cells[x]);
  std::vector<std::uint32_t> out(cells.size(), kUntouched);
  ConvertAll(s, colours, out.data());
  return out;
}

TEST(PresentCellKinds, BlackStaysBlackWhenPaletteEntryZeroIsBright) {
  ColourTable colours;
  // 250, 240, 230 is 0xFAF0E6. Only the palette cell for index 0 may take it; black and fixed
  // colour 0 must not.
  colours.setPaletteEntry(0, Rgb{250, 240, 230});
  const auto out = Show({kBlack, PaletteCell(0), FixedColour(0)}, colours);
  EXPECT_EQ(out[0], 0x000000u);
  EXPECT_EQ(out[1], 0xFAF0E6u);
  EXPECT_EQ(out[2], 0x000000u);
}

TEST(PresentCellKinds, BothCodesOfAPaletteIndexShowItsEntry) {
  ColourTable colours;
  std::vector<Cell> cells;
  // The loop starts at 1; index 0 is covered by the test above.
  for (int p = 1; p < 256; ++p) {
    // Red equals the index, so no two entries are alike and a look-up of the wrong entry shows.
    // The blue value wraps to a byte: for 37 it is 259 - 256 = 3.
    colours.setPaletteEntry(p, Rgb{static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(255 - p),
                                   static_cast<std::uint8_t>(p * 7)});
    cells.push_back(PaletteCell(p));
    cells.push_back(static_cast<Cell>(p));  // the code a block XOR leaves
  }
  const auto out = Show(cells, colours);
  for (int p = 1; p < 256; ++p) {
    const std::uint32_t want = PackRgb(colours.paletteEntry(p));
    // Each index added two neighbouring cells, so index 5 is found at positions 8 and 9.
    EXPECT_EQ(out[static_cast<std::size_t>(2 * (p - 1))], want) << "0x100|" << p;
    EXPECT_EQ(out[static_cast<std::size_t>(2 * (p - 1) + 1)], want) << p;
  }
}

TEST(PresentCellKinds, FixedColoursIgnoreEveryPaletteChange) {
  std::vector<Cell> cells;
  for (int n = 0; n < 16; ++n) cells.push_back(FixedColour(n));
  ColourTable colours;
  const auto before = Show(cells, colours);
  // Every entry becomes white, so a fixed colour that was looked up in the palette range would
  // change.
  for (int i = 0; i < 256; ++i) colours.setPaletteEntry(i, Rgb{255, 255, 255});
  const auto after = Show(cells, colours);
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(before[static_cast<std::size_t>(n)], PackRgb(kFixedColours[static_cast<std::size_t>(n)])) << n;
    EXPECT_EQ(after[static_cast<std::size_t>(n)], before[static_cast<std::size_t>(n)]) << n;
  }
}

TEST(PresentCellKinds, APaletteChangeReachesEveryCellOfThatIndexOnly) {
  ColourTable colours;
  colours.setPaletteEntry(9, Rgb{1, 2, 3});
  colours.setPaletteEntry(10, Rgb{4, 5, 6});
  // The cells are made before the palette changes. They hold an index and not a colour, so the new
  // entry reaches them without a redraw.
  const std::vector<Cell> cells{PaletteCell(9), 9, PaletteCell(10), 10, PaletteCell(9), FixedColour(9)};
  colours.setPaletteEntry(9, Rgb{200, 100, 50});
  const auto out = Show(cells, colours);
  EXPECT_EQ(out[0], 0xC86432u);
  EXPECT_EQ(out[1], 0xC86432u);
  EXPECT_EQ(out[2], 0x040506u);
  EXPECT_EQ(out[3], 0x040506u);
  EXPECT_EQ(out[4], 0xC86432u);
  // Fixed colour 9 shares its number with palette index 9 but not its entry.
  EXPECT_EQ(out[5], PackRgb(kFixedColours[9]));
}

}  // namespace
}  // namespace auralith::platform
