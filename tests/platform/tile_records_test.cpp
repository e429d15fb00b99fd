// The tile records a surface keeps for presentation (which tiles were drawn,
// which palette entries each holds) against the cells themselves, and the
// refresh that converts only the tiles they select against a full conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/colour_table.h"
#include "platform/fonts/font.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/window_drawing.h"
#include "platform/present.h"
#include "platform/surface.h"

namespace auralith::platform {
namespace {

using raster::Ink;
using raster::Mode;

// The entries a tile's cells show, from the cells alone: a pen's palette cell
// and the codes a block XOR reaches both name entry (code & 0xFF); black and
// the fixed colours name none.
EntrySet EntriesOf(const IndexedSurface& s, int tile) {
  EntrySet e;
  const int tx = tile % s.tilesAcross(), ty = tile / s.tilesAcross();
  for (int y = ty * kTileSize; y < std::min(s.height(), (ty + 1) * kTileSize); ++y) {
    for (int x = tx * kTileSize; x < std::min(s.width(), (tx + 1) * kTileSize); ++x) {
      const Cell c = s.at(x, y);
      if (c != 0 && (c & 0x200) == 0) e.add(c & 0xFF);
    }
  }
  return e;
}

int TileOf(const IndexedSurface& s, int x, int y) { return (y / kTileSize) * s.tilesAcross() + x / kTileSize; }

Cell RandomCell(std::mt19937& rng) {
  switch (rng() % 4) {
    case 0:
      return FixedCell(static_cast<int>(rng() % 16));
    case 1:
      return static_cast<Cell>(1 + rng() % 255);  // a code only a block XOR makes
    default:
      return PaletteCell(static_cast<int>(rng() % 256));
  }
}

Ink RandomInk(std::mt19937& rng) {
  Ink ink;
  ink.cell = rng() % 3 == 0 ? FixedCell(static_cast<int>(rng() % 16)) : PaletteCell(static_cast<int>(rng() % 256));
  ink.mode = rng() % 2 == 0 ? Mode::Copy : Mode::Xor;
  return ink;
}

int Coordinate(std::mt19937& rng, int size) {
  return static_cast<int>(rng() % static_cast<unsigned>(size + 80)) - 40;
}

// One random drawing call of the kinds the modules and forms make; returns its name.
std::string DrawSomething(IndexedSurface& s, IndexedSurface& other, const Font& font, std::mt19937& rng) {
  const int w = s.width(), h = s.height();
  const Ink ink = RandomInk(rng);
  switch (rng() % 11) {
    case 0:
      raster::Plot(s, Coordinate(rng, w), Coordinate(rng, h), ink);
      return "Plot";
    case 1:
      raster::Line(s, Coordinate(rng, w), Coordinate(rng, h), Coordinate(rng, w), Coordinate(rng, h), ink);
      return "Line";
    case 2: {
      // Long lines far outside, so the walk starts clipped.
      const int y = Coordinate(rng, h);
      raster::Line(s, -5000, y - 3000, 6000, y + static_cast<int>(rng() % 200), ink);
      return "Line (clipped)";
    }
    case 3: {
      const int x = Coordinate(rng, w), y = Coordinate(rng, h);
      raster::Ellipse(s, x, y, x + static_cast<int>(rng() % 260) - 60, y + static_cast<int>(rng() % 200) - 40,
                      ink);
      return "Ellipse";
    }
    case 4: {
      const int x = Coordinate(rng, w), y = Coordinate(rng, h);
      raster::Arc(s, x, y, x + 1 + static_cast<int>(rng() % 200), y + 1 + static_cast<int>(rng() % 150),
                  Coordinate(rng, w), Coordinate(rng, h), Coordinate(rng, w), Coordinate(rng, h), ink);
      return "Arc";
    }
    case 5:
    case 6: {
      // From another surface or overlapping itself, either operation.
      const bool self = rng() % 2 == 0;
      const raster::Rop rop = rng() % 2 == 0 ? raster::Rop::SrcCopy : raster::Rop::SrcInvert;
      raster::BitBlt(s, Coordinate(rng, w), Coordinate(rng, h), static_cast<int>(rng() % 150),
                     static_cast<int>(rng() % 120), self ? s : other, Coordinate(rng, w), Coordinate(rng, h), rop);
      return std::string("BitBlt ") + (self ? "self " : "other ") +
             (rop == raster::Rop::SrcCopy ? "copy" : "invert");
    }
    case 7: {
      const Mode mode = rng() % 2 == 0 ? Mode::Copy : Mode::Xor;
      const Cell c = FixedCell(static_cast<int>(rng() % 16));
      switch (rng() % 3) {
        case 0:
          WindowLine(s, mode, Coordinate(rng, w), Coordinate(rng, h), Coordinate(rng, w), Coordinate(rng, h), c);
          return "WindowLine";
        case 1:
          WindowBox(s, mode, Coordinate(rng, w), Coordinate(rng, h), Coordinate(rng, w), Coordinate(rng, h), c);
          return "WindowBox";
        default:
          WindowPixel(s, mode, Coordinate(rng, w), Coordinate(rng, h), c);
          return "WindowPixel";
      }
    }
    case 8:
      font.draw(s, Coordinate(rng, w), Coordinate(rng, h), "Tiles & entries", RandomCell(rng));
      return "Font::draw";
    case 9:
      if (rng() % 8 == 0) {
        ClearWindow(s, RandomCell(rng));
        return "ClearWindow";
      }
      font.drawUnderline(s, Coordinate(rng, w), Coordinate(rng, h), static_cast<int>(rng() % 300),
                         RandomCell(rng));
      return "Font::drawUnderline";
    default: {
      // Direct writes the way forms make them: cells, then their rows.
      const int y0 = static_cast<int>(rng() % static_cast<unsigned>(h));
      const int y1 = std::min(h - 1, y0 + static_cast<int>(rng() % 5));
      for (int y = y0; y <= y1; ++y) s.put(static_cast<int>(rng() % static_cast<unsigned>(w)), y, RandomCell(rng));
      s.markDirty(y0, y1);
      return "put + markDirty";
    }
  }
}

// Random drawing with every primitive, blit and mode, and refreshes with
// random palette changes in between. After every call each tile whose cells
// changed is flagged drawn; at every refresh the plan selects exactly the
// drawn tiles and the tiles whose cells hold a changed entry, the records it
// leaves match a full scan, and converting only the selected tiles onto the
// last frame gives what converting every pixel gives.
TEST(TileRecords, FollowRandomDrawingAndSelectExactlyWhatARefreshNeeds) {
  FontLibrary fonts;
  FontSpec style;
  style.sizePoints = 14;
  style.underline = true;
  const Font& font = fonts.font(style, 96);
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{300, 200}, {64, 64}, {131, 70}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    std::mt19937 rng(static_cast<unsigned>(width * 7919 + height));
    IndexedSurface s(width, height);
    IndexedSurface other(160, 140);
    for (int y = 0; y < other.height(); ++y) {
      for (int x = 0; x < other.width(); ++x) other.put(x, y, RandomCell(rng));
    }
    ColourTable colours;
    for (int i = 0; i < 256; ++i) colours.setPaletteEntry(i, Rgb{static_cast<std::uint8_t>(i), 3, 9});
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                     0xDEADBEEF);
    std::vector<std::uint32_t> full(frame.size());
    TilePlan plan;
    plan.build(s, EntrySet{}, true);
    ConvertTiles(s, colours, frame.data(), width, plan);
    s.clearDirty();
    std::uint64_t shown = colours.version();
    int selectedByPalette = 0, leftOut = 0;

    for (int round = 0; round < 400; ++round) {
      const std::vector<Cell> before(s.row(0), s.row(0) + static_cast<std::size_t>(width) * height);
      const std::string what = DrawSomething(s, other, font, rng);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          if (before[static_cast<std::size_t>(y) * width + x] == s.at(x, y)) continue;
          ASSERT_TRUE(s.tileDrawn(TileOf(s, x, y)))
              << what << " changed (" << x << ", " << y << ") in round " << round << " without marking its tile";
          ASSERT_TRUE(s.dirty() && y >= s.dirtyTop() && y <= s.dirtyBottom()) << what << " row " << y;
        }
      }
      if (rng() % 3 != 0) continue;

      // A refresh: a few entries change colour (sometimes none, sometimes to
      // the colour they show, which must not count).
      for (int n = static_cast<int>(rng() % 5); n > 0; --n) {
        const int e = static_cast<int>(rng() % 256);
        colours.setPaletteEntry(
            e, rng() % 4 == 0 ? colours.paletteEntry(e) : Rgb{static_cast<std::uint8_t>(rng()), 1, 2});
      }
      const EntrySet changed = colours.changedSince(shown);
      std::vector<bool> drawn(static_cast<std::size_t>(s.tileCount()));
      for (int t = 0; t < s.tileCount(); ++t) drawn[static_cast<std::size_t>(t)] = s.tileDrawn(t);
      plan.build(s, changed, false);
      for (int t = 0; t < s.tileCount(); ++t) {
        const EntrySet exact = EntriesOf(s, t);
        const bool wanted = drawn[static_cast<std::size_t>(t)] || exact.intersects(changed);
        ASSERT_EQ(plan.selected(t), wanted) << "tile " << t << " in round " << round;
        if (!drawn[static_cast<std::size_t>(t)] && changed.any()) {
          ASSERT_FALSE(s.tileStale(t)) << "tile " << t;
          ASSERT_EQ(s.tileEntries(t), exact) << "tile " << t << " in round " << round;
        }
        if (!s.tileStale(t)) {
          ASSERT_EQ(s.tileEntries(t), exact) << "tile " << t << " in round " << round;
        }
        if (!drawn[static_cast<std::size_t>(t)]) (wanted ? selectedByPalette : leftOut) += 1;
      }
      ConvertTiles(s, colours, frame.data(), width, plan);
      ConvertAll(s, colours, full.data());
      ASSERT_EQ(frame, full) << "round " << round;
      shown = colours.version();
      s.clearDirty();
    }
    // The drawing must have left both kinds of undrawn tile, or the check above proved little.
    if (s.tileCount() > 1) {
      EXPECT_GT(selectedByPalette, 0);
      EXPECT_GT(leftOut, 0);
    }
  }
}

// A plan that selects most of a large screen but not all of it is converted
// in bands on the conversion threads; the bands must meet exactly, as one
// thread's conversion would.
TEST(TileRecords, ALargePartialPlanConvertsLikeAFullConversion) {
  constexpr int kWidth = 2560, kHeight = 1600;
  std::mt19937 rng(2560);
  IndexedSurface s(kWidth, kHeight);
  ColourTable colours;
  for (int i = 0; i < 256; ++i) colours.setPaletteEntry(i, Rgb{static_cast<std::uint8_t>(i), 7, 200});
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
  ConvertAll(s, colours, frame.data());
  s.clearDirty();
  // Three tile columns of every four, with a ragged bottom, get new cells.
  for (int tx = 0; tx < s.tilesAcross(); ++tx) {
    if (tx % 4 == 3) continue;
    const int bottom = kHeight - 1 - static_cast<int>(rng() % 200);
    for (int y = 0; y <= bottom; ++y) {
      for (int x = tx * kTileSize; x < std::min(kWidth, (tx + 1) * kTileSize); ++x) s.put(x, y, RandomCell(rng));
    }
    s.markDirty(tx * kTileSize, 0, (tx + 1) * kTileSize - 1, bottom);
  }
  TilePlan plan;
  plan.build(s, EntrySet{}, false);
  ASSERT_FALSE(plan.whole());
  ASSERT_GE(plan.pixels(), kParallelTilePixels) << "the plan must be large enough to be shared out";
  ConvertTiles(s, colours, frame.data(), kWidth, plan);
  std::vector<std::uint32_t> full(frame.size());
  ConvertAll(s, colours, full.data());
  EXPECT_EQ(frame, full);
}

// Cases of the plan's rectangles: the drawn rows of the tiles they cover (a
// tile that was only drawn needs no more), no more and no less, and never
// more rectangles than asked.
TEST(TileRecords, PlanRectanglesCoverTheSelectedTilesExactly) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<std::pair<int, int>> drawn;  // cells whose tiles are drawn
    int most;
    std::size_t rectangles;
  };
  // A cell inside tile (tx, ty), whatever the tile size.
  auto in = [](int tx, int ty) {
    return std::pair{tx * kTileSize + kTileSize / 2, ty * kTileSize + kTileSize / 2};
  };
  const std::vector<Case> cases = {
      {"one tile", 640, 480, {in(1, 1)}, 48, 1},
      {"a column of tiles merges", 640, 480, {in(1, 0), in(1, 1), in(1, 2)}, 48, 1},
      {"a run along a row", 640, 480, {in(0, 0), in(1, 0), in(2, 0)}, 48, 1},
      {"two apart", 640, 480, {in(0, 0), in(4, 0)}, 48, 2},
      {"an L", 640, 480, {in(0, 0), in(1, 0), in(0, 1)}, 48, 2},
      {"edge tiles cut to the surface", 100, 70, {{99, 69}}, 48, 1},
      {"too many become bands", 640, 480, {in(0, 0), in(2, 0), in(4, 0), in(0, 2), in(2, 2), in(4, 2)}, 2, 2},
      {"one at most", 640, 480, {in(0, 0), in(9, 6)}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexedSurface s(c.width, c.height);
    s.clearDirty();
    for (const auto& [x, y] : c.drawn) s.markDirty(x, y, x, y);
    TilePlan plan;
    plan.build(s, EntrySet{}, false);
    const std::vector<CellRect> rects = plan.rectangles(c.most);
    EXPECT_EQ(rects.size(), c.rectangles);
    std::vector<int> covered(static_cast<std::size_t>(c.width) * c.height, 0);
    for (const CellRect& r : rects) {
      ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= c.width && r.y + r.height <= c.height);
      for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) ++covered[static_cast<std::size_t>(y) * c.width + x];
      }
    }
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int n = covered[static_cast<std::size_t>(y) * c.width + x];
        const int t = TileOf(s, x, y);
        int y0 = 0, y1 = 0;
        if (plan.selected(t)) plan.rowsOf(t, y0, y1);
        if (plan.selected(t) && y >= y0 && y < y1) {
          ASSERT_EQ(n, 1) << "(" << x << ", " << y << ") of a selected tile";
        } else if (c.most >= static_cast<int>(c.drawn.size())) {
          ASSERT_EQ(n, 0) << "(" << x << ", " << y << ") of a tile left out";
        }
      }
    }
  }
}

// A push flags only the entries whose colour really changes.
TEST(ColourTableFlags, OnlyEntriesWhoseColourChanges) {
  auto bands = [](int i) {
    return Rgb{static_cast<std::uint8_t>(i / 16 * 16), 0, 0};
  };  // 16 equal neighbours each
  struct Case {
    const char* name;
    std::function<Rgb(int)> before, after;
    int flagged;
  };
  const std::vector<Case> cases = {
      {"the same colours again", bands, bands, 0},
      // Rotating by one: inside a band of equal neighbours nothing changes,
      // only the first entry of each band takes the band below's colour.
      {"a rotation of equal neighbours", bands, [&](int i) { return bands((i + 255) % 256); }, 16},
      {"a drift of a few low entries", bands,
       [&](int i) {
         return i < 5 ? Rgb{200, static_cast<std::uint8_t>(i), 0} : bands(i);
       },
       5},
      {"a fade pass that leaves black alone",
       [](int i) {
         return Rgb{0, 0, static_cast<std::uint8_t>(i % 2 ? 0 : i)};
       },
       [](int i) {
         return Rgb{0, 0, static_cast<std::uint8_t>(i % 2 ? 0 : i / 2)};
       },
       127},
      {"every entry", bands,
       [](int i) {
         return Rgb{1, static_cast<std::uint8_t>(i), 2};
       },
       256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColourTable colours;
    for (int i = 0; i < 256; ++i) colours.setPaletteEntry(i, c.before(i));
    const std::uint64_t version = colours.version();
    const std::uint64_t flagged = colours.flaggedEntries();
    for (int i = 0; i < 256; ++i) colours.setPaletteEntry(i, c.after(i));
    EXPECT_EQ(colours.flaggedEntries() - flagged, static_cast<std::uint64_t>(c.flagged));
    const EntrySet changed = colours.changedSince(version);
    EXPECT_EQ(changed.count(), c.flagged);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(changed.has(i), !(c.before(i) == c.after(i))) << "entry " << i;
    EXPECT_EQ(colours.version() == version, c.flagged == 0);
  }
}

}  // namespace
}  // namespace auralith::platform
