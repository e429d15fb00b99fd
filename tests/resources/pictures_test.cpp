#include "resources/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/colour_table.h"
#include "resources/art.h"
#include "resources/pixel_art.h"

namespace auralith::resources {
namespace {

using platform::Cell;
using platform::FixedColour;
using platform::kTransparent;
using platform::Picture;

// Casts 0 to kPictureCount - 1 to ids, so the ids must run from zero without gaps. A picture added
// to the enumeration is then covered by the tests that loop over this list.
std::vector<PictureId> AllPictures() {
  std::vector<PictureId> ids;
  for (int i = 0; i < kPictureCount; ++i) ids.push_back(static_cast<PictureId>(i));
  return ids;
}

// One of the sixteen fixed colours, and not a palette cell or some other code
// that merely has the fixed flag set.
bool IsFixedColour(Cell c) {
  for (int n = 0; n < 16; ++n)
    if (c == FixedColour(n)) return true;
  return false;
}

// Black, light grey, dark grey and white.
bool IsGreyScale(Cell c) {
  return c == FixedColour(0) || c == FixedColour(7) || c == FixedColour(8) || c == FixedColour(15);
}

// A dark shade n has its bright partner at n + 8: green is 2 and 10, cyan 3 and 11.
bool IsGreen(Cell c) { return c == FixedColour(2) || c == FixedColour(10); }
bool IsCyan(Cell c) { return c == FixedColour(3) || c == FixedColour(11); }

// One flag per cell, row after row, without the dimensions. Two equal masks therefore mean the
// same outline only for pictures of the same size.
std::vector<bool> OpaqueMask(const Picture& p) {
  std::vector<bool> mask;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) mask.push_back(p.at(x, y) != kTransparent);
  return mask;
}

TEST(PictureSizes, EveryPictureHasItsSize) {
  struct Case {
    PictureId id;
    int width, height;
  };
  const Case cases[] = {
      {PictureId::ProgramIcon, 32, 32},       {PictureId::InformationIcon, 32, 32},
      {PictureId::ExclamationIcon, 32, 32},   {PictureId::StopIcon, 32, 32},
      {PictureId::RoundLampOff, 32, 32},      {PictureId::RoundLampOn, 32, 32},
      {PictureId::DiamondLampOff, 32, 32},    {PictureId::DiamondLampOn, 32, 32},
      {PictureId::SpeedSlider0, 32, 32},      {PictureId::SpeedSlider1, 32, 32},
      {PictureId::SpeedSlider2, 32, 32},      {PictureId::SpeedSlider3, 32, 32},
      {PictureId::AboutBackground, 128, 128}, {PictureId::AboutLogo, 260, 126},
  };
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kPictureCount));
  for (const Case& c : cases) {
    const Picture& p = LoadPicture(c.id);
    EXPECT_EQ(p.width(), c.width) << PictureName(c.id);
    EXPECT_EQ(p.height(), c.height) << PictureName(c.id);
  }
}

TEST(PictureCells, OnlyFixedColoursOrSeeThrough) {
  for (PictureId id : AllPictures()) {
    const Picture& p = LoadPicture(id);
    // Faults are counted and reported once per picture; the logo alone has 260 x 126 = 32760 cells
    // that could each fail.
    int bad = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (const Cell c = p.at(x, y); c != kTransparent && !IsFixedColour(c)) ++bad;
    EXPECT_EQ(bad, 0) << PictureName(id);
  }
}

TEST(PictureCells, ButtonsAndIconsAreSeeThroughAroundTheirShape) {
  for (PictureId id : AllPictures()) {
    if (id == PictureId::AboutBackground || id == PictureId::AboutLogo) continue;
    const Picture& p = LoadPicture(id);
    const int w = p.width() - 1, h = p.height() - 1;
    EXPECT_EQ(p.at(0, 0), kTransparent) << PictureName(id);
    EXPECT_EQ(p.at(w, 0), kTransparent) << PictureName(id);
    EXPECT_EQ(p.at(0, h), kTransparent) << PictureName(id);
    EXPECT_EQ(p.at(w, h), kTransparent) << PictureName(id);
  }
  // The lamps are see-through everywhere outside their circle (19 pixels round
  // (10, 14)) or diamond (17 round (9, 14)), left of where the labels start, and
  // solid in the middle.
  for (PictureId id :
       {PictureId::RoundLampOff, PictureId::RoundLampOn, PictureId::DiamondLampOff, PictureId::DiamondLampOn}) {
    const bool round = id == PictureId::RoundLampOff || id == PictureId::RoundLampOn;
    const Picture& p = LoadPicture(id);
    int leaks = 0, holes = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const double dx = x - (round ? 10 : 9), dy = y - 14;
        const double reach = round ? std::hypot(dx, dy) : std::abs(dx) + std::abs(dy);
        if ((reach > (round ? 9.7 : 8) || x > 19) && p.at(x, y) != kTransparent) ++leaks;
        if (reach < (round ? 6 : 5) && p.at(x, y) == kTransparent) ++holes;
      }
    }
    EXPECT_EQ(leaks, 0) << PictureName(id);
    EXPECT_EQ(holes, 0) << PictureName(id);
  }
}

TEST(PictureCells, BackgroundAndLogoAreSolid) {
  for (PictureId id : {PictureId::AboutBackground, PictureId::AboutLogo}) {
    const std::vector<bool> mask = OpaqueMask(LoadPicture(id));
    EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](bool b) { return b; })) << PictureName(id);
  }
}

TEST(PictureLamps, OffIsGreyOnIsGreenWithTheSameOutline) {
  const std::pair<PictureId, PictureId> pairs[] = {{PictureId::RoundLampOff, PictureId::RoundLampOn},
                                                   {PictureId::DiamondLampOff, PictureId::DiamondLampOn}};
  for (const auto& [offId, onId] : pairs) {
    const Picture& off = LoadPicture(offId);
    const Picture& on = LoadPicture(onId);
    EXPECT_EQ(OpaqueMask(off), OpaqueMask(on)) << PictureName(onId);
    int offColoured = 0, onGreen = 0, lens = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (off.at(x, y) != kTransparent && !IsGreyScale(off.at(x, y))) ++offColoured;
        if (std::abs(x - (offId == PictureId::RoundLampOff ? 10 : 9)) + std::abs(y - 14) <= 4) {
          ++lens;
          onGreen += IsGreen(on.at(x, y));
        }
      }
    }
    EXPECT_EQ(offColoured, 0) << PictureName(offId) << " should be grey only";
    EXPECT_GT(onGreen * 3, lens * 2) << PictureName(onId) << " should be mostly green in the middle";
  }
}

TEST(PictureSlider, KnobClimbsFromBottomToTopOverTheBlackBar) {
  std::vector<double> knobCentres;
  for (int k = 0; k < 4; ++k) {
    const Picture& p = LoadPicture(Img4Butn(k));
    // Starting values beyond both ends. If no cyan cell turns up, bottom stays below top and the
    // assertion after the loops stops the test before a centre is computed.
    int top = 32, bottom = -1;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (IsCyan(p.at(x, y))) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(bottom, top) << "no knob at position " << k;
    // The span runs from the first to the last cyan row, so a second knob further away would
    // stretch it past the nine rows allowed.
    EXPECT_LE(bottom - top, 8) << "one knob, not several, at position " << k;
    // Dividing by 2.0 keeps half rows: a knob on rows 4 to 9 has its centre at 6.5.
    knobCentres.push_back((top + bottom) / 2.0);
    // The bar is black wherever the knob does not cover it.
    int barRows = 0;
    // Skips the knob and one row on either side of it, where its border may cover the bar.
    for (int y = 2; y < 30; ++y)
      if (y < top - 1 || y > bottom + 1) {
        ++barRows;
        // Columns 15 and 16 are the middle pair of the 32.
        EXPECT_EQ(p.at(15, y), FixedColour(0)) << "position " << k << " row " << y;
        EXPECT_EQ(p.at(16, y), FixedColour(0)) << "position " << k << " row " << y;
      }
    // A knob within the limit above takes at most 11 of the 28 rows out of the check, which leaves
    // 17 or more.
    EXPECT_GE(barRows, 16);
  }
  // Rows count downwards, so the slow position has the large row number.
  EXPECT_GT(knobCentres[0], 21.0);  // bottom quarter or so: slow
  EXPECT_LT(knobCentres[3], 11.0);  // top: fast
  // Each position must lie more than four rows above the one before, so the four settings can be
  // told apart at a glance.
  for (int k = 1; k < 4; ++k) EXPECT_LT(knobCentres[k] + 4, knobCentres[k - 1]) << "position " << k;
}

TEST(PictureSlider, OnlyTheKnobMoves) {
  // Compares the two extremes because the knob of a middle position may itself cover the rows in
  // between.
  const Picture& bottom = LoadPicture(PictureId::SpeedSlider0);
  const Picture& top = LoadPicture(PictureId::SpeedSlider3);
  // Rows 11 ... 20 lie between the two extreme knobs: the same bare track.
  for (int y = 11; y <= 20; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(bottom.at(x, y), top.at(x, y)) << x << "," << y;
}

TEST(PictureBackground, RepeatsEveryFourPixelsSoEveryTilingIsSeamless) {
  const Picture& tile = LoadPicture(PictureId::AboutBackground);
  const int n = tile.width();
  int mismatches = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Wrapping shifts: the right edge runs on into the left, the bottom into the top.
      if (tile.at(x, y) != tile.at((x + 4) % n, y)) ++mismatches;
      if (tile.at(x, y) != tile.at(x, (y + 4) % n)) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  // The about box repeats the top-left 100 x 100 pixels: what it puts at 100 ...
  // 127 is what the picture itself has there.
  for (int y = 0; y < n; ++y)
    for (int x = 100; x < n; ++x) {
      // 100 is a multiple of the period as well, so column 100 repeats column 0 and column 127
      // repeats column 27.
      EXPECT_EQ(tile.at(x, y), tile.at(x - 100, y));
      // The same check with the axes exchanged, for the strip along the bottom.
      EXPECT_EQ(tile.at(y, x), tile.at(y, x - 100));
    }
}

TEST(PictureBackground, IsAGreyZigZagRidge) {
  const Picture& tile = LoadPicture(PictureId::AboutBackground);
  std::set<Cell> colours;
  // One period in each direction is enough, as the previous test shows that the rest of the tile
  // repeats it.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      colours.insert(tile.at(x, y));
      EXPECT_TRUE(IsGreyScale(tile.at(x, y)));
    }
  EXPECT_GE(colours.size(), 3u);
  // Each column has one white crest per period; from column to column the
  // crest moves one row up or down, never jumps, and turns both ways.
  std::vector<int> crest;
  // The fifth column is the first one of the next period, so the step from column 3 to 4 also
  // tests the seam.
  for (int x = 0; x < 5; ++x) {
    int found = -1, count = 0;
    for (int y = 0; y < 4; ++y)
      if (tile.at(x, y) == FixedColour(15)) {
        found = y;
        ++count;
      }
    // Has to stop the test on failure: with no white cell the stored row would be -1 and the steps
    // below meaningless.
    ASSERT_EQ(count, 1) << "column " << x;
    crest.push_back(found);
  }
  bool up = false, down = false;
  for (int x = 1; x < 5; ++x) {
    const int step = crest[x] - crest[x - 1];
    EXPECT_EQ(std::abs(step), 1) << "column " << x;
    // Rows count downwards, so a negative step is a crest that climbs.
    up = up || step < 0;
    down = down || step > 0;
  }
  EXPECT_TRUE(up && down);
}

TEST(PictureLogo, GoldLettersInsideANightSky) {
  const Picture& logo = LoadPicture(PictureId::AboutLogo);
  int yellow = 0, yellowAtEdges = 0;
  for (int y = 0; y < logo.height(); ++y)
    for (int x = 0; x < logo.width(); ++x)
      if (logo.at(x, y) == FixedColour(14)) {
        ++yellow;
        if (x < 4 || x >= logo.width() - 4 || y < 20 || y >= logo.height() - 20) ++yellowAtEdges;
      }
  EXPECT_GT(yellow, 2000);      // eight big letters, not a sprinkle
  EXPECT_EQ(yellowAtEdges, 0);  // and all of them inside the picture with room to spare
  const Cell corner = logo.at(0, 0);
  EXPECT_TRUE(corner == FixedColour(0) || corner == FixedColour(1));
  // Drawn in code, so check it is the same every time.
  const Picture again = art::AboutLogo();
  int differences = 0;
  for (int y = 0; y < logo.height(); ++y)
    for (int x = 0; x < logo.width(); ++x) differences += logo.at(x, y) != again.at(x, y);
  EXPECT_EQ(differences, 0);
}

// A small picture with one fault each, and what the parser must say about it.
TEST(PictureArtParser, RejectsMalformedArtNamingTheRow) {
  constexpr std::string_view good[] = {"K.W", "rGb"};
  constexpr std::string_view shortRow[] = {"K.W", "rG"};
  constexpr std::string_view longRow[] = {"K.WW", "rGb"};
  constexpr std::string_view strayCharacter[] = {"K.W", "rXb"};
  constexpr std::string_view oneRow[] = {"K.W"};
  static_assert(WellFormed(PixelArt{"good", 3, 2, good}));
  static_assert(!WellFormed(PixelArt{"short", 3, 2, shortRow}));

  struct Case {
    PixelArt art;
    int row, column;
    std::string message;
  };
  const Case cases[] = {
      {{"short", 3, 2, shortRow}, 1, -1, "picture 'short' has a row of the wrong length (row 1)"},
      {{"long", 3, 2, longRow}, 0, -1, "picture 'long' has a row of the wrong length (row 0)"},
      {{"stray", 3, 2, strayCharacter},
       1,
       1,
       "picture 'stray' has a character outside the legend (row 1, column 1)"},
      {{"rows", 3, 2, oneRow}, -1, -1, "picture 'rows' has the wrong number of rows"},
      {{"empty", 0, 0, {}}, -1, -1, "picture 'empty' has no size"},
  };
  for (const Case& c : cases) {
    const auto fault = FindArtFault(c.art);
    ASSERT_TRUE(fault.has_value()) << c.art.name;
    EXPECT_EQ(fault->row, c.row) << c.art.name;
    EXPECT_EQ(fault->column, c.column) << c.art.name;
    try {
      ParsePixelArt(c.art);
      ADD_FAILURE() << c.art.name << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }

  const Picture p = ParsePixelArt(PixelArt{"good", 3, 2, good});
  ASSERT_EQ(p.width(), 3);
  ASSERT_EQ(p.height(), 2);
  EXPECT_EQ(p.at(0, 0), FixedColour(0));
  EXPECT_EQ(p.at(1, 0), kTransparent);
  EXPECT_EQ(p.at(2, 0), FixedColour(15));
  EXPECT_EQ(p.at(0, 1), FixedColour(4));
  EXPECT_EQ(p.at(1, 1), FixedColour(10));
  EXPECT_EQ(p.at(2, 1), FixedColour(1));
}

TEST(PictureArtParser, LegendCoversEveryFixedColourOnce) {
  // A letter's position is its colour number: b is 1 and B is 9.
  const std::string legend = "KbgcrmyldBGCRMYW";
  for (int n = 0; n < 16; ++n) EXPECT_EQ(LegendCell(legend[static_cast<std::size_t>(n)]), FixedColour(n)) << n;
  EXPECT_EQ(LegendCell('.'), kTransparent);
  // A character outside the legend yields no value, which keeps it distinct from the see-through
  // cell that a dot yields.
  EXPECT_FALSE(LegendCell(' ').has_value());
  // Case matters: K is black, but its small letter is not in the legend.
  EXPECT_FALSE(LegendCell('k').has_value());
}

TEST(PictureArtParser, StampSkipsSeeThroughCellsAndClipsAtTheEdges) {
  constexpr std::string_view pieceRows[] = {"W.", "WW"};
  const Picture piece = ParsePixelArt(PixelArt{"piece", 2, 2, pieceRows});
  Picture target(3, 3);
  target.fill(FixedColour(7));
  Stamp(target, piece, 2, -1);  // only the piece's bottom-left cell lands, at (2, 0)
  // The piece's see-through top-right cell falls on (1, 1), which must keep the grey that was
  // there.
  Stamp(target, piece, 0, 1);
  const Cell W = FixedColour(15), l = FixedColour(7);
  // Indexed by row first, so it reads like the picture itself.
  const Cell expected[3][3] = {{l, l, W}, {W, l, l}, {W, W, l}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(target.at(x, y), expected[y][x]) << x << "," << y;
  Stamp(target, piece, -5, 7);  // wholly outside: nothing happens
  EXPECT_EQ(target.at(0, 2), W);
}

TEST(ResourceStores, IndicesNameTheirPicturesAndPicturesAreKept) {
  EXPECT_EQ(ImgButn(0), PictureId::RoundLampOff);
  EXPECT_EQ(ImgButn(1), PictureId::RoundLampOn);
  EXPECT_EQ(ImgDiamondButn(0), PictureId::DiamondLampOff);
  EXPECT_EQ(ImgDiamondButn(1), PictureId::DiamondLampOn);
  // Relies on the four slider ids following one another, with SpeedSlider0 as the slowest
  // position.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(Img4Butn(k), static_cast<PictureId>(static_cast<int>(PictureId::SpeedSlider0) + k));
  // The lamp functions accept 0 and 1, the slider function 0 to 3; one step outside throws.
  EXPECT_THROW(ImgButn(2), std::out_of_range);
  EXPECT_THROW(ImgDiamondButn(-1), std::out_of_range);
  EXPECT_THROW(Img4Butn(4), std::out_of_range);

  // Compares addresses: a second load hands out the same object, not a copy.
  EXPECT_EQ(&LoadPicture(PictureId::StopIcon), &LoadPicture(PictureId::StopIcon));
  EXPECT_EQ(MessageIconPicture(platform::MessageIcon::Stop), &LoadPicture(PictureId::StopIcon));
  EXPECT_EQ(MessageIconPicture(platform::MessageIcon::Exclamation), &LoadPicture(PictureId::ExclamationIcon));
  EXPECT_EQ(MessageIconPicture(platform::MessageIcon::Information), &LoadPicture(PictureId::InformationIcon));
  // No icon means a null pointer, so a caller has to test the result before using it.
  EXPECT_EQ(MessageIconPicture(platform::MessageIcon::None), nullptr);
}

// Every picture at three times its size, the small ones over the panels'
// light grey and again over dark cyan so that see-through cells show, for
// looking at. Written to $AURALITH_CONTACT_SHEET, else resources.png in the
// test temporary directory.
TEST(ResourceContactSheet, WritesEveryPicture) {
  constexpr int kScale = 3, kGap = 12;
  const std::vector<PictureId> small = {
      PictureId::ProgramIcon,  PictureId::InformationIcon, PictureId::ExclamationIcon, PictureId::StopIcon,
      PictureId::RoundLampOff, PictureId::RoundLampOn,     PictureId::DiamondLampOff,  PictureId::DiamondLampOn,
      PictureId::SpeedSlider0, PictureId::SpeedSlider1,    PictureId::SpeedSlider2,    PictureId::SpeedSlider3};
  const int cellSize = 32 * kScale + kGap;
  const int width = kGap + static_cast<int>(small.size()) * cellSize;
  const int bigTop = kGap + 2 * cellSize;
  const int height = bigTop + 128 * kScale + kGap;
  Picture sheet(width, height);
  sheet.fill(FixedColour(8));

  auto draw = [&sheet](const Picture& p, int left, int top, Cell under) {
    for (int y = 0; y < p.height() * kScale; ++y)
      for (int x = 0; x < p.width() * kScale; ++x) {
        const Cell c = p.at(x / kScale, y / kScale);
        sheet.put(left + x, top + y, c == kTransparent ? under : c);
      }
  };
  for (std::size_t i = 0; i < small.size(); ++i) {
    const int left = kGap + static_cast<int>(i) * cellSize;
    draw(LoadPicture(small[i]), left, kGap, FixedColour(7));
    draw(LoadPicture(small[i]), left, kGap + cellSize, FixedColour(3));
  }
  draw(LoadPicture(PictureId::AboutBackground), kGap, bigTop, FixedColour(7));
  draw(LoadPicture(PictureId::AboutLogo), kGap + 128 * kScale + kGap, bigTop, FixedColour(7));
  sheet.markAllDirty();

  const char* configured = std::getenv("AURALITH_CONTACT_SHEET");
  const std::filesystem::path path = configured != nullptr
                                         ? std::filesystem::path(configured)
                                         : std::filesystem::path(::testing::TempDir()) / "resources.png";
  ASSERT_TRUE(platform::HeadlessBackend::WritePng(path, sheet, platform::ColourTable()));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
}  // namespace auralith::resources
