// Fonts: whole-pixel metrics that never change between runs, one-bit drawing
// in a single colour inside the line box, clipping, access keys and wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fonts/access_key.h"
#include "platform/fonts/font.h"
#include "platform/fonts/text_layout.h"

namespace auralith::platform {
namespace {

// Paper and ink are different fixed colours, so a cell tells at once whether it was drawn on, and
// no palette has to be set up.
constexpr Cell kPaper = FixedColour(7);
constexpr Cell kInk = FixedColour(4);

FontSpec Style(double points, bool bold = false, bool underline = false) {
  FontSpec style;
  style.sizePoints = points;
  style.bold = bold;
  style.underline = underline;
  return style;
}

// Filling would leave the surface dirty, so the dirty state is cleared afterwards. What dirty()
// reports later then comes from the drawing under test alone.
IndexedSurface Paper(int width, int height) {
  IndexedSurface s(width, height);
  s.fill(kPaper);
  s.clearDirty();
  return s;
}

// Starts inside out so the first inked cell sets all four edges. With no ink the edges keep these
// extreme values, so look at count before using them.
struct InkBox {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
  int count = 0;
};

// Counts every cell that is not paper, whatever its colour, so a stray colour widens the box too
// and cannot go unnoticed.
InkBox InkOf(const IndexedSurface& s) {
  InkBox box;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.at(x, y) == kPaper) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      ++box.count;
    }
  }
  return box;
}

const std::vector<std::string> kCaptions = {
    "Alien Machine", "Moonscape",     "Robot Dreams", "Neutron Star", "Electric Pizza",  "Robot Nightmare ",
    "Warped ",       "Cosmic Cage",   "Ringworld",    "Pulsar",       "Planetary Gears", "Luminarium",
    "Random",        "Old Password:", "About...",     "0123456789"};

// ---------------------------------------------------------------- metrics

TEST(FontMetrics, PointSizesBecomePixelSizesFromTheDpi) {
  struct Case {
    double points;
    int dpi;
    int pixels;
  };
  for (const Case& c : std::vector<Case>{{8.25, 96, 11},
                                         {9.75, 96, 13},
                                         {12, 96, 16},
                                         {8.25, 192, 22},
                                         {9.75, 192, 26},
                                         {0, 96, 1},
                                         {8.25, 0, 1}}) {
    EXPECT_EQ(PointsToPixels(c.points, c.dpi), c.pixels) << c.points << " pt at " << c.dpi;
  }
}

TEST(FontMetrics, LineHeightsOfTheDialogSizes) {
  FontLibrary fonts;
  struct Case {
    double points;
    int dpi;
    int pixelSize, height, ascent;
  };
  // Liberation Sans: ascender 1854 and descender 434 of 2048 units, rounded outwards.
  for (const Case& c : std::vector<Case>{
           {8.25, 96, 11, 13, 10}, {9.75, 96, 13, 15, 12}, {8.25, 192, 22, 25, 20}, {9.75, 192, 26, 30, 24}}) {
    for (bool bold : {false, true}) {
      const Font& f = fonts.font(Style(c.points, bold), c.dpi);
      EXPECT_EQ(f.pixelSize(), c.pixelSize) << c.points << " pt at " << c.dpi;
      EXPECT_EQ(f.height(), c.height) << c.points << " pt at " << c.dpi;
      EXPECT_EQ(f.ascent(), c.ascent) << c.points << " pt at " << c.dpi;
      EXPECT_EQ(f.ascent() + f.descent(), f.height());
    }
  }
  EXPECT_GT(fonts.font(Style(9.75), 96).height(), fonts.font(Style(8.25), 96).height());
}

TEST(FontMetrics, WidthIsTheSumOfTheCharactersAdvances) {
  FontLibrary fonts;
  for (double points : {8.25, 9.75}) {
    for (bool bold : {false, true}) {
      const Font& f = fonts.font(Style(points, bold), 96);
      EXPECT_EQ(f.textWidth(""), 0);
      // Widths simply add up, with no kerning between neighbours. The access key underline depends
      // on this, as it finds its span from the widths of prefixes.
      EXPECT_EQ(f.textWidth("ab"), f.textWidth("a") + f.textWidth("b"));
      for (const std::string& caption : kCaptions) {
        int sum = 0;
        for (char c : caption) sum += f.textWidth(std::string(1, c));
        EXPECT_EQ(f.textWidth(caption), sum) << caption;
        EXPECT_GT(f.textWidth(caption), 0) << caption;
      }
      // The blanks some captions end in take room, as they did on the old buttons.
      EXPECT_GT(f.textWidth("Warped "), f.textWidth("Warped"));
    }
  }
}

TEST(FontMetrics, SameTextSameWidthInEveryLibrary) {
  FontLibrary first;
  FontLibrary second;
  for (double points : {8.25, 9.75}) {
    for (bool bold : {false, true}) {
      const Font& a = first.font(Style(points, bold), 96);
      const Font& b = second.font(Style(points, bold), 96);
      for (const std::string& caption : kCaptions) {
        EXPECT_EQ(a.textWidth(caption), b.textWidth(caption)) << caption;
        // Measuring the same text twice in one library must agree as well, so an earlier
        // measurement leaves nothing behind that changes a later one.
        EXPECT_EQ(a.textWidth(caption), a.textWidth(caption)) << caption;
      }
      // Equal widths could still hide different glyph shapes, so both libraries also draw the same
      // text and every cell is compared.
      IndexedSurface sa = Paper(120, 20);
      IndexedSurface sb = Paper(120, 20);
      a.draw(sa, 2, 2, "Alien Machine", kInk);
      b.draw(sb, 2, 2, "Alien Machine", kInk);
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 120; ++x) ASSERT_EQ(sa.at(x, y), sb.at(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(FontMetrics, BoldIsWiderAndDoubleDpiAboutTwiceAsWide) {
  FontLibrary fonts;
  for (double points : {8.25, 9.75}) {
    for (const std::string text : {"Alien Machine", "Robot Nightmare ", "Auralith Setup"}) {
      const int regular = fonts.font(Style(points), 96).textWidth(text);
      const int bold = fonts.font(Style(points, true), 96).textWidth(text);
      EXPECT_GT(bold, regular) << text << " at " << points;
      // Hinting rounds every advance, so the large-screen size is close to,
      // not exactly, twice the width.
      const int large = fonts.font(Style(points), 192).textWidth(text);
      // Keeps the ratio between 1.8 and 2.2 without leaving integers. A regular width of 70 allows
      // a large width from 126 to 154.
      EXPECT_GE(large * 10, regular * 18) << text << " at " << points;
      EXPECT_LE(large * 10, regular * 22) << text << " at " << points;
    }
  }
}

TEST(FontMetrics, TextHeightAndBlockSizeCountLines) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(8.25), 96);
  const int h = f.height();
  // The height is the number of line breaks plus one, times the line height. Empty text still
  // takes one line, "\r\n" is one break, and a lone "\r" is a break too. The text with four breaks
  // below therefore measures five lines, the empty ones at its start and end included.
  EXPECT_EQ(f.textHeight("!"), h);
  EXPECT_EQ(f.textHeight(""), h);
  EXPECT_EQ(f.textHeight("a\nb"), 2 * h);
  EXPECT_EQ(f.textHeight("a\r\nb\rc"), 3 * h);
  EXPECT_EQ(f.textHeight("\nRemember\n\nVideo\n"), 5 * h);
  // The trailing "\r\n" opens a third, empty line that counts in the height. The width is that of
  // the widest line, "abc", not a sum.
  const TextBlockSize block = MeasureText(f, "ab\nabc\r\n");
  EXPECT_EQ(block.width, f.textWidth("abc"));
  EXPECT_EQ(block.height, 3 * h);
  const TextBlockSize lines = MeasureLines(f, {"x", "Cosmic Cage"});
  EXPECT_EQ(lines.width, f.textWidth("Cosmic Cage"));
  EXPECT_EQ(lines.height, 2 * h);
}

TEST(FontMetrics, MissingCharactersAndBadBytesMeasureAsTheMissingGlyph) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(8.25), 96);
  // Two ideographs the font lacks both show its missing glyph.
  const int missing = f.textWidth("\xE4\xB8\xAD");  // U+4E2D
  EXPECT_GT(missing, 0);
  EXPECT_EQ(f.textWidth("\xE4\xBA\x8C"), missing);  // U+4E8C
  // Each stray byte is one replacement character; a cut-short sequence too.
  const int stray = f.textWidth("\xFF");
  EXPECT_GT(stray, 0);
  EXPECT_EQ(f.textWidth("\xFF\xFE"), 2 * stray);
  // The byte E2 opens a three-byte sequence, but just one more byte follows. Both bytes then count
  // as separate replacement characters instead of one for the whole fragment.
  EXPECT_EQ(f.textWidth("a\xE2\x82"), f.textWidth("a") + 2 * stray);
  // A character the font has is one code point, not its bytes: A with umlaut
  // advances as far as A.
  EXPECT_EQ(f.textWidth("\xC3\x84"), f.textWidth("A"));  // U+00C4
}

// ---------------------------------------------------------------- drawing

TEST(FontDrawing, OnlyTheGivenColourAndOnlyInsideTheLineBox) {
  FontLibrary fonts;
  // Brings together an umlaut that rises above the capitals, descenders, digits and a blank. The
  // ampersand is passed to Font::draw as ordinary text, since markers are handled by
  // parseAccessKey.
  const std::string text = "Alien Machine \xC3\x84gypq 0123456789 &Old";
  for (int dpi : {96, 192}) {
    for (double points : {8.25, 9.75}) {
      for (bool bold : {false, true}) {
        const Font& f = fonts.font(Style(points, bold), dpi);
        // Drawing at (7, 5) with 20 spare cells each way leaves paper on all four sides of the
        // line box. Ink that strays outside it lands on the surface, where the checks can see it.
        IndexedSurface s = Paper(f.textWidth(text) + 20, f.height() + 20);
        const int x = 7, y = 5;
        f.draw(s, x, y, text, kInk);
        const InkBox ink = InkOf(s);
        ASSERT_GT(ink.count, 0);
        for (int yy = 0; yy < s.height(); ++yy) {
          for (int xx = 0; xx < s.width(); ++xx) {
            const Cell c = s.at(xx, yy);
            ASSERT_TRUE(c == kPaper || c == kInk) << "cell " << c << " at " << xx << "," << yy;
          }
        }
        EXPECT_GE(ink.left, x);
        EXPECT_LT(ink.right, x + f.textWidth(text));
        EXPECT_GE(ink.top, y);
        // The line box is half open: its last row is y + height - 1 and its last column x + width
        // - 1.
        EXPECT_LT(ink.bottom, y + f.height());
        // The descenders reach below the baseline, the umlaut above the capitals:
        // neither is cut off by the line box.
        EXPECT_GE(ink.bottom, y + f.ascent());
        // The same font draws a lone "A" at the same place to give the top row of a capital, so
        // the umlaut's dots can be compared with it without a fixed number.
        IndexedSurface capital = Paper(s.width(), s.height());
        f.draw(capital, x, y, "A", kInk);
        EXPECT_LT(ink.top, InkOf(capital).top);
      }
    }
  }
}

TEST(FontDrawing, CapitalsSitOnTheBaseline) {
  FontLibrary fonts;
  for (double points : {8.25, 9.75}) {
    const Font& f = fonts.font(Style(points), 96);
    IndexedSurface s = Paper(40, 40);
    f.draw(s, 3, 9, "HE", kInk);
    const InkBox ink = InkOf(s);
    // The ascent counts the rows above the baseline, so the last of them is y + ascent - 1. At
    // 8.25 points that is 9 + 10 - 1 = 18.
    EXPECT_EQ(ink.bottom, 9 + f.ascent() - 1) << points;
    EXPECT_EQ(ink.left, 3 + 1) << points;  // H's left side bearing is one pixel at both sizes
  }
}

TEST(FontDrawing, ClippedDrawingIsAWindowOntoTheUnclippedOne) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(9.75, true), 96);
  const std::string text = "Planetary Gears";
  // Reference: the whole line drawn at (40, 30) on a large surface.
  IndexedSurface whole = Paper(200, 80);
  f.draw(whole, 40, 30, text, kInk);

  struct Case {
    int x, y;
    bool useClip;
    PixelRect clip;
  };
  const std::vector<Case> cases = {
      {-3, 2, false, {}},                  // starts left of the surface
      {-3, -4, false, {}},                 // and above it
      {20, 10, false, {}},                 // runs off the right and bottom edges
      {4, 3, true, {10, 5, 30, 6}},        // clip rectangle inside the surface
      {-3, -2, true, {-10, -10, 25, 14}},  // clip rectangle hanging off the surface
      {4, 3, true, {10, 5, 0, 6}},         // empty clip rectangle
  };
  for (const Case& c : cases) {
    IndexedSurface s = Paper(40, 16);
    f.draw(s, c.x, c.y, text, kInk, c.useClip ? &c.clip : nullptr);
    for (int y = 0; y < s.height(); ++y) {
      for (int x = 0; x < s.width(); ++x) {
        const bool inClip = !c.useClip || (x >= c.clip.x && x < c.clip.x + c.clip.width && y >= c.clip.y &&
                                           y < c.clip.y + c.clip.height);
        const Cell expected = inClip ? whole.at(x - c.x + 40, y - c.y + 30) : kPaper;
        ASSERT_EQ(s.at(x, y), expected) << "case at " << c.x << "," << c.y << " cell " << x << "," << y;
      }
    }
  }
}

TEST(FontDrawing, FarOffCoordinatesDrawNothingAndDoNotWrap) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(8.25), 96);
  IndexedSurface s = Paper(30, 20);
  // Adding a glyph's offset to an origin this near the end of the int range would overflow. The
  // position has to be rejected, or worked out in a wider type, before it can wrap round onto the
  // surface.
  f.draw(s, INT_MAX - 5, 2, "Alien Machine", kInk);
  f.draw(s, INT_MIN, 2, "Alien Machine", kInk);
  f.draw(s, 2, INT_MAX - 3, "Alien Machine", kInk);
  f.draw(s, 2, INT_MIN + 1, "Alien Machine", kInk);
  // Covers the whole surface, so it cannot be what hides a wrapped glyph. Its right edge is
  // -1073741824 + 2147483647 = 1073741823, which still fits an int.
  const PixelRect hugeClip{INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX};
  f.draw(s, INT_MAX - 5, INT_MAX - 5, "Alien Machine", kInk, &hugeClip);
  EXPECT_EQ(InkOf(s).count, 0);
  // A draw that changes no cell must not mark rows either, or the surface would look changed for
  // nothing.
  EXPECT_FALSE(s.dirty());
}

TEST(FontDrawing, EmptyTextDrawsNothing) {
  FontLibrary fonts;
  // An underlined font is the harder case: its line spans the text's width, which is zero here, so
  // not even a single cell of it may appear.
  const Font& underlined = fonts.font(Style(8.25, false, true), 96);
  IndexedSurface s = Paper(30, 20);
  underlined.draw(s, 2, 2, "", kInk);
  drawWithAccessKey(underlined, s, 2, 2, parseAccessKey(""), kInk);
  EXPECT_EQ(InkOf(s).count, 0);
  EXPECT_FALSE(s.dirty());
}

TEST(FontDrawing, DirtyRowsCoverWhatWasDrawn) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(8.25), 96);
  IndexedSurface s = Paper(100, 40);
  f.draw(s, 3, 11, "Cosmic Cage gj", kInk);
  const InkBox ink = InkOf(s);
  ASSERT_TRUE(s.dirty());
  // The dirty range may be wider than the ink but must contain it, or drawn rows would be missed
  // at the next present. The checks after this keep it within the line box, rows 11 to 23 for a
  // height of 13.
  EXPECT_LE(s.dirtyTop(), ink.top);
  EXPECT_GE(s.dirtyBottom(), ink.bottom);
  EXPECT_GE(s.dirtyTop(), 11);
  EXPECT_LT(s.dirtyBottom(), 11 + f.height());
}

TEST(FontDrawing, UnderlineStyleAddsOneLineBelowTheBaseline) {
  FontLibrary fonts;
  for (double points : {8.25, 9.75}) {
    const Font& plain = fonts.font(Style(points), 96);
    const Font& underlined = fonts.font(Style(points, false, true), 96);
    EXPECT_TRUE(underlined.underlined());
    EXPECT_EQ(underlined.textWidth("Help me"), plain.textWidth("Help me"));
    IndexedSurface a = Paper(80, 30);
    IndexedSurface b = Paper(80, 30);
    plain.draw(a, 5, 4, "Help me", kInk);
    underlined.draw(b, 5, 4, "Help me", kInk);
    std::vector<int> extraRows;
    for (int y = 0; y < 30; ++y) {
      int extra = 0;
      for (int x = 0; x < 80; ++x) {
        if (a.at(x, y) == kInk) {
          // The underline may only add ink. Cells inked in the plain text must stay inked, so the
          // differences counted next can come from the line alone.
          ASSERT_EQ(b.at(x, y), kInk);  // the text itself is unchanged
        }
        if (a.at(x, y) != b.at(x, y)) ++extra;
      }
      if (extra) extraRows.push_back(y);
    }
    // At the dialog sizes the line is one pixel, with a clear row under the baseline.
    ASSERT_EQ(extraRows.size(), 1u) << points;
    const int row = extraRows[0];
    // The last row above the baseline is 4 + ascent - 1 and the row after it stays clear, which
    // puts the line at 4 + ascent + 1. At 8.25 points these are rows 13, 14 and 15.
    EXPECT_EQ(row, 4 + plain.ascent() + 1) << points;
    // The line runs unbroken across the full advance width, blank included, and stops there: the
    // cells just before and just after it are paper.
    for (int x = 5; x < 5 + plain.textWidth("Help me"); ++x) EXPECT_EQ(b.at(x, row), kInk) << x;
    EXPECT_EQ(b.at(4, row), kPaper);
    EXPECT_EQ(b.at(5 + plain.textWidth("Help me"), row), kPaper);
  }
}

TEST(FontDrawing, MissingCharactersDrawTheMissingGlyph) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(8.25), 96);
  IndexedSurface a = Paper(40, 20);
  IndexedSurface b = Paper(40, 20);
  f.draw(a, 2, 2, "\xE4\xB8\xAD", kInk);  // U+4E2D
  f.draw(b, 2, 2, "\xE4\xBA\x8C", kInk);  // U+4E8C
  EXPECT_GT(InkOf(a).count, 0);
  // Both characters must give the very same picture, cell for cell, not merely equal widths.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y));
  }
  IndexedSurface c = Paper(40, 20);
  // Holds a byte UTF-8 never uses, an overlong form, an encoded surrogate and a truncated sequence
  // above U+10FFFF. Such input must still draw something visible rather than vanish or fail.
  f.draw(c, 2, 2, "\xFF\xC0\xAF\xED\xA0\x80\xF4\x90\x80", kInk);  // nothing decodable
  EXPECT_GT(InkOf(c).count, 0);
}

// ---------------------------------------------------------------- access keys

TEST(FontAccessKey, ParsingTable) {
  struct Case {
    std::string caption, text;
    int index, length;
    char32_t key;
  };
  const std::vector<Case> cases = {
      {"&Old Password:", "Old Password:", 0, 1, U'O'},
      {"P&assword", "Password", 1, 1, U'a'},
      {"&&x", "&x", -1, 0, 0},
      {"x&", "x", -1, 0, 0},
      {"", "", -1, 0, 0},
      {"&", "", -1, 0, 0},
      {"a&&b&c", "a&bc", 3, 1, U'c'},
      {"&&&x", "&x", 1, 1, U'x'},
      {"&a&b", "ab", 0, 1, U'a'},  // the first marker is the key
      {"&Retype New Password:", "Retype New Password:", 0, 1, U'R'},
      {"Gr&\xC3\xB6\xC3\x9F"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       2, 2, U'\u00F6'},  // a two-byte key
      {"OK", "OK", -1, 0, 0},
  };
  for (const Case& c : cases) {
    const AccessKeyText parsed = parseAccessKey(c.caption);
    EXPECT_EQ(parsed.text, c.text) << c.caption;
    EXPECT_EQ(parsed.keyIndex, c.index) << c.caption;
    EXPECT_EQ(parsed.keyLength, c.length) << c.caption;
    EXPECT_EQ(parsed.key, c.key) << c.caption;
  }
}

TEST(FontAccessKey, UnderlinesJustTheKeyCharacter) {
  FontLibrary fonts;
  for (double points : {8.25, 9.75}) {
    const Font& f = fonts.font(Style(points), 96);
    IndexedSurface plain = Paper(90, 30);
    IndexedSurface keyed = Paper(90, 30);
    f.draw(plain, 6, 3, "Password", kInk);
    drawWithAccessKey(f, keyed, 6, 3, parseAccessKey("P&assword"), kInk);
    // The key's span runs from the width of the text before it to the width of the text including
    // it, with the end column left out. This works because widths are plain sums of advances.
    const int from = 6 + f.textWidth("P");
    const int to = 6 + f.textWidth("Pa");
    const int row = 3 + f.ascent() + 1;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 90; ++x) {
        const bool underline = y == row && x >= from && x < to;
        ASSERT_EQ(keyed.at(x, y), underline ? kInk : plain.at(x, y)) << points << " at " << x << "," << y;
      }
    }
    // No key: exactly the plain text.
    IndexedSurface none = Paper(90, 30);
    // A marker with nothing after it names no key, so drawing must add no underline anywhere.
    drawWithAccessKey(f, none, 6, 3, parseAccessKey("Password&"), kInk);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 90; ++x) ASSERT_EQ(none.at(x, y), plain.at(x, y));
    }
  }
}

TEST(FontAccessKey, KeyUnderlineIsClippedLikeTheText) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(8.25), 96);
  IndexedSurface s = Paper(40, 20);
  // At 8.25 points the height is 3 + 10 + 1 = 14, which admits rows 0 to 13 while the underline
  // would fall on row 14. The text above the baseline still shows, so some ink must remain.
  const PixelRect clip{0, 0, 40, 3 + f.ascent() + 1};  // stops just above the underline row
  drawWithAccessKey(f, s, 3, 3, parseAccessKey("&Old"), kInk, &clip);
  const InkBox ink = InkOf(s);
  EXPECT_GT(ink.count, 0);
  EXPECT_LT(ink.bottom, clip.height);
}

// ---------------------------------------------------------------- wrapping

TEST(FontWrapLines, Cases) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(8.25), 96);
  const int wide = 10000;
  struct Case {
    std::string text;
    int maxWidth;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", wide, {""}},
      {"one two three", wide, {"one two three"}},
      {"one two three", f.textWidth("one two"), {"one two", "three"}},
      {"one two three", f.textWidth("one two") - 1, {"one", "two", "three"}},
      {"a\nb\r\nc\rd", wide, {"a", "b", "c", "d"}},
      {"x\n", wide, {"x", ""}},
      {"\n\nx", wide, {"", "", "x"}},
      {"\r\n", wide, {"", ""}},
      {"   leading blanks stay", wide, {"   leading blanks stay"}},
      {"   You may", f.textWidth("   You"), {"   You", "may"}},
      {"trailing  ", wide, {"trailing  "}},
      {"aa    bb", f.textWidth("aa"), {"aa", "bb"}},  // blanks at the break go
      {"tiny enormousword tiny", f.textWidth("tiny"), {"tiny", "enormousword", "tiny"}},
      {"enormousword", 1, {"enormousword"}},
      {"a b", 0, {"a", "b"}},
      {"one two\nthree four", f.textWidth("one two"), {"one two", "three", "four"}},
      {"   ", wide, {"   "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrapLines(f, c.text, c.maxWidth), c.lines) << "\"" << c.text << "\" in " << c.maxWidth;
  }
}

TEST(FontWrapLines, NoticeTextFillsEachLineAsFarAsItFits) {
  FontLibrary fonts;
  const Font& f = fonts.font(Style(12, true), 96);
  const std::string text =
      "\nRemember: Video must be in 256-Color Mode for AURALITH screensavers to display properly."
      "\n\nVideo is currently in 65536-Color Mode.\n";
  const int width = 205;  // the notice's label, 3075 twips at 15 twips a pixel
  const std::vector<std::string> lines = wrapLines(f, text, width);
  // The text has four breaks and so five lines before wrapping. Six or more proves that at least
  // one paragraph was wrapped.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines.front(), "");
  EXPECT_EQ(lines.back(), "");
  // Joins the lines that are not empty with single blanks. Comparing the result with the whole
  // sentence below shows that wrapping lost, repeated or split no word.
  std::string words;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // A line may be too wide only when it is a single word, as there is no blank to break at.
    EXPECT_TRUE(f.textWidth(line) <= width || line.find(' ') == std::string::npos) << line;
    // Greedy: the next line's first word would not have fitted on this one.
    // (Here every paragraph ends before an empty line.)
    if (i + 1 < lines.size() && !line.empty() && !lines[i + 1].empty()) {
      // When the next line holds one word, find returns npos and substr takes the whole line, so
      // no special case is needed.
      const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(f.textWidth(line + " " + next), width) << line << " | " << next;
    }
    if (!line.empty()) words += (words.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(words,
            "Remember: Video must be in 256-Color Mode for AURALITH screensavers to display properly."
            " Video is currently in 65536-Color Mode.");
  EXPECT_EQ(MeasureLines(f, lines).height, static_cast<int>(lines.size()) * f.height());
}

// ---------------------------------------------------------------- library

TEST(FontLibraryFiles, SameSpecSameFontAndNamesAreInformational) {
  FontLibrary fonts;
  FontSpec other = Style(8.25);
  other.name = "Arial";
  // Compares addresses: the library hands out the same Font object for equal requests, and the
  // name plays no part in the match. Weight and underline do, as the next two checks show.
  EXPECT_EQ(&fonts.font(Style(8.25), 96), &fonts.font(other, 96));
  EXPECT_NE(&fonts.font(Style(8.25), 96), &fonts.font(Style(8.25, true), 96));
  EXPECT_NE(&fonts.font(Style(8.25), 96), &fonts.font(Style(8.25, false, true), 96));
  // 8.25 pt at 192 dpi and 16.5 pt at 96 dpi are the same pixel size.
  EXPECT_EQ(&fonts.font(Style(8.25), 192), &fonts.font(Style(16.5), 96));
  FontSpec italic = Style(8.25);
  italic.italic = true;
  // An italic request is accepted and keeps the regular line height, so turning it on does not
  // shift a layout vertically.
  EXPECT_EQ(fonts.font(italic, 96).height(), fonts.font(Style(8.25), 96).height());
}

TEST(FontLibraryFiles, NoUsableFileThrowsNamingWhatIsMissing) {
  FontFiles files = FontFiles::Standard();
  // Only the bold candidates are replaced. Building the library and asking for a regular font must
  // still work, so the failure appears no sooner than the first bold request.
  files.bold = {"/nonexistent/auralith/Sans-Bold.ttf", "/nonexistent/auralith/Other-Bold.ttf"};
  FontLibrary fonts(files);
  EXPECT_EQ(fonts.font(Style(8.25), 96).height(), 13);  // regular still opens
  try {
    fonts.font(Style(8.25, true), 96);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The message has to name the missing style and every path that was tried, all on one line, so
    // that it can be shown or logged as it stands.
    const std::string message = e.what();
    EXPECT_NE(message.find("bold"), std::string::npos) << message;
    EXPECT_NE(message.find("/nonexistent/auralith/Sans-Bold.ttf"), std::string::npos) << message;
    EXPECT_NE(message.find("/nonexistent/auralith/Other-Bold.ttf"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  // Asking again still throws rather than handing out a half-made font.
  EXPECT_THROW(fonts.font(Style(8.25, true), 96), std::runtime_error);
}

TEST(FontLibraryFiles, FallsBackToTheNextCandidate) {
  const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  FontFiles files;
  // Candidates are tried in order, so the missing first path must be passed over without an error.
  files.regular = {"/nonexistent/auralith/Sans.ttf", dejavu};
  FontLibrary fonts(files);
  // DejaVu's taller ascender (1901 of 2048) gives 11 + 3 rows at 11 px.
  const Font& f = fonts.font(Style(8.25), 96);
  // The same size in Liberation Sans is 13 rows high, so 14 also shows that the second file is the
  // one in use.
  EXPECT_EQ(f.height(), 14);
  EXPECT_GT(f.textWidth("Alien Machine"), 0);
}

}  // namespace
}  // namespace auralith::platform
