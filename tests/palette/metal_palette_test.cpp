#include "palette/metal_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"

namespace {

using auralith::palette::COPPER;
using auralith::palette::GOLD;
using auralith::palette::MetalPaletteState;
using auralith::palette::SILVER;
namespace platform = auralith::platform;

// The expected palette, written straight from the ramp tables: every channel of
// every range is abs(slope * i + offset).
struct Linear {
  // The absolute value matters for the green of Gold alone, whose line drops below zero at both
  // dark ends: 2 * 0 - 25 gives 25, entry 12 gives 1, and entry 13 gives 1 again.
  int slope, offset;
  int at(int i) const { return std::abs(slope * i + offset); }
};
struct Ramp {
  // Both ends are inclusive, and i in the formulas is the palette index itself, not the distance
  // from first.
  int first, last;
  Linear red, green, blue;
};

const Linear kZero{0, 0};

std::vector<Ramp> ExpectedRamps(int saverMetals) {
  // Two-metal quarters.
  const Ramp silverLow1{0, 63, {4, 0}, {4, 0}, {4, 0}};
  const Ramp silverLow2{64, 127, {-4, 510}, {-4, 510}, {-4, 510}};
  const Ramp copperLow1{0, 63, {4, 0}, {2, 0}, kZero};
  const Ramp copperLow2{64, 127, {-4, 510}, {-2, 255}, kZero};
  const Ramp copperHigh1{128, 191, {4, -510}, {2, -255}, kZero};
  const Ramp copperHigh2{192, 255, {-4, 1020}, {-2, 510}, kZero};
  const Ramp goldHigh1{128, 191, {4, -510}, {3, -384}, kZero};
  const Ramp goldHigh2{192, 255, {-4, 1020}, {-3, 765}, kZero};
  switch (saverMetals) {
    case 1:  // Copper
      return {{0, 127, {2, 0}, {1, 0}, kZero}, {128, 255, {-2, 510}, {-1, 255}, kZero}};
    case 2:  // Silver
      return {{0, 127, {2, 0}, {2, 0}, {2, 0}}, {128, 255, {-2, 510}, {-2, 510}, {-2, 510}}};
    case 4:  // Gold
      return {{0, 127, {2, 0}, {2, -25}, kZero}, {128, 255, {-2, 510}, {-2, 485}, kZero}};
    case 3:
      return {silverLow1, silverLow2, copperHigh1, copperHigh2};
    case 5:
      return {copperLow1, copperLow2, goldHigh1, goldHigh2};
    case 6:
      return {silverLow1, silverLow2, goldHigh1, goldHigh2};
    default:  // three metals
      return {{0, 40, {4, 1}, {4, 1}, {4, 1}},         {41, 80, {-4, 321}, {-4, 321}, {-4, 321}},
              {81, 120, {4, -323}, {3, -242}, kZero},  {121, 160, {-4, 641}, {-3, 481}, kZero},
              {161, 200, {4, -643}, {2, -321}, kZero}, {201, 240, {-4, 961}, {-2, 481}, kZero},
              {241, 255, kZero, kZero, kZero}};
  }
}

// Plain ints rather than bytes, so that -1 can mark an entry no ramp has filled and an overflow
// above 255 stays visible.
struct Rgb3 {
  int red, green, blue;
  friend bool operator==(const Rgb3&, const Rgb3&) = default;
};

std::vector<Rgb3> ExpectedEntries(int saverMetals) {
  // Starts from an impossible colour, so an entry left out of the ramps cannot pass for black.
  std::vector<Rgb3> out(256, Rgb3{-1, -1, -1});
  std::vector<int> covered(256, 0);
  for (const Ramp& r : ExpectedRamps(saverMetals)) {
    for (int i = r.first; i <= r.last; ++i) {
      out[i] = {r.red.at(i), r.green.at(i), r.blue.at(i)};
      ++covered[i];
    }
  }
  for (int i = 0; i < 256; ++i) {
    // A count of 0 means a gap between ramps and 2 an overlap. These checks are EXPECT and not
    // ASSERT because a fatal assertion needs a function that returns void.
    EXPECT_EQ(covered[i], 1) << "reference table covers entry " << i;
    EXPECT_TRUE(out[i].red <= 255 && out[i].green <= 255 && out[i].blue <= 255) << i;
  }
  return out;
}

Rgb3 EntryOf(const MetalPaletteState& s, int i) {
  const platform::PaletteEntry& e = s.MetalPalette.entries[i];
  return {e.red, e.green, e.blue};
}

class MetalPaletteTest : public ::testing::Test {
 protected:
  // The entries, flags, header, reference copy and platform palette all agree
  // with `expected`.
  void ExpectBuilt(const std::vector<Rgb3>& expected) {
    EXPECT_EQ(state.MetalPalette.version, 0x300);
    EXPECT_EQ(state.MetalPalette.numEntries, 256);
    ASSERT_NE(state.PaletteHandle(), platform::kNoObject);
    const platform::LogPalette* made = gdi().paletteData(state.PaletteHandle());
    ASSERT_NE(made, nullptr);
    for (int i = 0; i < 256; ++i) {
      const Rgb3 e = EntryOf(state, i);
      EXPECT_EQ(e, expected[i]) << "entry " << i << " is (" << e.red << ", " << e.green << ", " << e.blue << ")";
      EXPECT_EQ(state.MetalPalette.entries[i].flags, platform::PC_RESERVED) << i;
      EXPECT_EQ(made->entries[i], state.MetalPalette.entries[i]) << "platform palette entry " << i;
    }
  }
  void ExpectReferenceMatchesRecord() {
    for (int i = 0; i < 256; ++i) {
      const auto& row = state.ReferencePalette()[i];
      EXPECT_EQ((Rgb3{row[0], row[1], row[2]}), EntryOf(state, i)) << "reference row " << i;
    }
  }
  platform::Gdi& gdi() { return platform.gdi(); }

  // The order of these members matters: they are destroyed from last to first, so state can still
  // delete its palette through the Gdi of platform.
  platform::HeadlessBackend backend;
  // The member has the same name as the namespace alias. Names in front of :: are looked up only
  // among namespaces and types, so platform::Handle still works inside the tests.
  platform::Platform platform{backend, testing::TempDir()};
  MetalPaletteState state{platform.gdi()};
};

TEST_F(MetalPaletteTest, EverySaverMetalsValueBuildsItsRampsEntryByEntry) {
  // One state goes through all seven builds, so each build also has to overwrite every entry of
  // the previous one.
  for (int metals = 1; metals <= 7; ++metals) {
    SCOPED_TRACE(metals);
    state.BuildFromSaverMetals(metals);
    ExpectBuilt(ExpectedEntries(metals));
    ExpectReferenceMatchesRecord();
  }
}

TEST_F(MetalPaletteTest, OutOfRangeSaverMetalsBuildThreeMetals) {
  const std::vector<Rgb3> threeMetals = ExpectedEntries(7);
  for (int metals : {0, 8, 99, -1}) {
    SCOPED_TRACE(metals);
    state.BuildFromSaverMetals(COPPER);  // something else first, so the build shows
    state.BuildFromSaverMetals(metals);
    ExpectBuilt(threeMetals);
    ExpectReferenceMatchesRecord();
  }
}

TEST_F(MetalPaletteTest, BuildersCalledDirectlyMatchTheTable) {
  // Copper in both halves is not in the SaverMetals table, but the builder takes it.
  std::vector<Rgb3> copperCopper = ExpectedEntries(5);
  const std::vector<Rgb3> silverCopper = ExpectedEntries(3);
  for (int i = 128; i < 256; ++i) copperCopper[i] = silverCopper[i];

  struct Case {
    const char* name;
    void (*build)(MetalPaletteState&);
    std::vector<Rgb3> expected;
  };
  const Case cases[] = {
      {"one copper", [](MetalPaletteState& s) { s.BuildOneMetalPalette(COPPER); }, ExpectedEntries(1)},
      {"one silver", [](MetalPaletteState& s) { s.BuildOneMetalPalette(SILVER); }, ExpectedEntries(2)},
      {"one gold", [](MetalPaletteState& s) { s.BuildOneMetalPalette(GOLD); }, ExpectedEntries(4)},
      {"silver+copper", [](MetalPaletteState& s) { s.BuildTwoMetalPalette(SILVER, COPPER); }, silverCopper},
      {"copper+gold", [](MetalPaletteState& s) { s.BuildTwoMetalPalette(COPPER, GOLD); }, ExpectedEntries(5)},
      {"silver+gold", [](MetalPaletteState& s) { s.BuildTwoMetalPalette(SILVER, GOLD); }, ExpectedEntries(6)},
      // Any low metal but Copper is Silver, any high metal but Copper is Gold.
      {"gold as low, silver as high", [](MetalPaletteState& s) { s.BuildTwoMetalPalette(GOLD, SILVER); },
       ExpectedEntries(6)},
      {"copper+copper", [](MetalPaletteState& s) { s.BuildTwoMetalPalette(COPPER, COPPER); }, copperCopper},
      {"three", [](MetalPaletteState& s) { s.BuildThreeMetalPalette(); }, ExpectedEntries(7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.build(state);
    ExpectBuilt(c.expected);
  }
}

TEST_F(MetalPaletteTest, ListedEntriesHaveTheirColours) {
  struct Anchor {
    int saverMetals, index;
    Rgb3 colour;
  };
  const Anchor anchors[] = {
      // Copper
      {1, 0, {0, 0, 0}},
      {1, 1, {2, 1, 0}},
      {1, 64, {128, 64, 0}},
      {1, 127, {254, 127, 0}},
      {1, 128, {254, 127, 0}},
      {1, 129, {252, 126, 0}},
      {1, 255, {0, 0, 0}},
      // Silver
      {2, 64, {128, 128, 128}},
      {2, 127, {254, 254, 254}},
      {2, 128, {254, 254, 254}},
      {2, 192, {126, 126, 126}},
      // Gold: the darkest entries turn slightly green
      {4, 0, {0, 25, 0}},
      {4, 12, {24, 1, 0}},
      {4, 13, {26, 1, 0}},
      {4, 63, {126, 101, 0}},
      {4, 127, {254, 229, 0}},
      {4, 128, {254, 229, 0}},
      {4, 254, {2, 23, 0}},
      {4, 255, {0, 25, 0}},
      // Silver + Copper
      {3, 0, {0, 0, 0}},
      {3, 63, {252, 252, 252}},
      {3, 64, {254, 254, 254}},
      {3, 127, {2, 2, 2}},
      {3, 128, {2, 1, 0}},
      {3, 191, {254, 127, 0}},
      {3, 192, {252, 126, 0}},
      {3, 255, {0, 0, 0}},
      // Copper + Gold
      {5, 0, {0, 0, 0}},
      {5, 63, {252, 126, 0}},
      {5, 64, {254, 127, 0}},
      {5, 127, {2, 1, 0}},
      {5, 128, {2, 0, 0}},
      {5, 191, {254, 189, 0}},
      {5, 192, {252, 189, 0}},
      {5, 255, {0, 0, 0}},
      // Silver + Gold
      {6, 127, {2, 2, 2}},
      {6, 128, {2, 0, 0}},
      {6, 191, {254, 189, 0}},
      // Three metals: dimmer, darkest entries 1 rather than 0
      {7, 0, {1, 1, 1}},
      {7, 40, {161, 161, 161}},
      {7, 41, {157, 157, 157}},
      {7, 80, {1, 1, 1}},
      {7, 81, {1, 1, 0}},
      {7, 120, {157, 118, 0}},
      {7, 121, {157, 118, 0}},
      {7, 160, {1, 1, 0}},
      {7, 161, {1, 1, 0}},
      {7, 200, {157, 79, 0}},
      {7, 201, {157, 79, 0}},
      {7, 240, {1, 1, 0}},
  };
  for (const Anchor& a : anchors) {
    state.BuildFromSaverMetals(a.saverMetals);
    EXPECT_EQ(EntryOf(state, a.index), a.colour) << "SaverMetals " << a.saverMetals << " entry " << a.index;
  }
  state.BuildFromSaverMetals(7);
  for (int i = 241; i <= 255; ++i) EXPECT_EQ(EntryOf(state, i), (Rgb3{0, 0, 0})) << i;
}

TEST_F(MetalPaletteTest, ReferenceIsACopyTakenOnlyWhenSaved) {
  state.BuildFromSaverMetals(COPPER);
  state.MetalPalette.entries[64].red = 7;
  EXPECT_EQ(state.ReferencePalette()[64][0], 128) << "changing the record leaves the reference";

  // A build alone does not touch the reference; saving takes the new entries.
  state.BuildOneMetalPalette(SILVER);
  // Blue tells the two metals apart: Copper has none, while Silver has 2 * 64 = 128 at this entry.
  EXPECT_EQ(state.ReferencePalette()[64][2], 0);
  state.SaveReferencePalette();
  EXPECT_EQ(state.ReferencePalette()[64][2], 128);
  ExpectReferenceMatchesRecord();
}

TEST_F(MetalPaletteTest, RebuildingReplacesThePlatformPalette) {
  EXPECT_EQ(state.PaletteHandle(), platform::kNoObject);
  state.BuildFromSaverMetals(COPPER);
  const platform::Handle first = state.PaletteHandle();
  EXPECT_EQ(gdi().liveObjectCount(), 1u);

  state.BuildFromSaverMetals(7);
  EXPECT_NE(state.PaletteHandle(), first);
  EXPECT_EQ(gdi().paletteData(first), nullptr) << "the first palette was deleted";
  // The count stays at one, so the rebuild deleted the old palette and did not just drop its
  // handle.
  EXPECT_EQ(gdi().liveObjectCount(), 1u);
  EXPECT_EQ(gdi().paletteData(state.PaletteHandle())->entries[40].red, 161);
}

TEST_F(MetalPaletteTest, PaletteIsDeletedExactlyOnce) {
  // Going out of scope deletes what the state still holds.
  {
    MetalPaletteState scoped(gdi());
    scoped.BuildFromSaverMetals(GOLD);
    EXPECT_EQ(gdi().liveObjectCount(), 1u);
  }
  EXPECT_EQ(gdi().liveObjectCount(), 0u);

  // The teardown deletes it first; afterwards there is nothing left to delete.
  state.BuildFromSaverMetals(GOLD);
  EXPECT_TRUE(state.DeletePaletteHandle());
  EXPECT_EQ(state.PaletteHandle(), platform::kNoObject);
  // A second call reports false, as the first one has already reset the handle.
  EXPECT_FALSE(state.DeletePaletteHandle());
  EXPECT_EQ(gdi().liveObjectCount(), 0u);

  // A palette still selected into a context cannot be deleted; the state keeps
  // it so a later attempt can succeed.
  state.BuildFromSaverMetals(GOLD);
  platform::DeviceContext dc;
  gdi().InitContext(dc, &platform.display().screen(), true);
  gdi().SelectPalette(&dc, state.PaletteHandle(), false);
  EXPECT_FALSE(state.DeletePaletteHandle());
  EXPECT_NE(state.PaletteHandle(), platform::kNoObject);
  // Selecting the stock palette takes the state's own palette out of the context, which is what
  // lets the next delete succeed. Stock objects do not show up in the live count checked below.
  gdi().SelectPalette(&dc, gdi().GetStockObject(platform::DEFAULT_PALETTE), false);
  EXPECT_TRUE(state.DeletePaletteHandle());
  EXPECT_EQ(gdi().liveObjectCount(), 0u);
}

TEST_F(MetalPaletteTest, TeardownCallingDeleteObjectItselfIsSafe) {
  platform::Handle other = platform::kNoObject;
  {
    MetalPaletteState scoped(gdi());
    scoped.BuildFromSaverMetals(SILVER);
    EXPECT_TRUE(gdi().DeleteObject(scoped.PaletteHandle()));
    // The pen is created after the outside delete and before scoped is destroyed. If the
    // destructor's own attempt hit the wrong object, the pen would be gone and the count would be
    // 0.
    other = gdi().CreatePen(platform::PS_SOLID, 0, platform::PALETTEINDEX(3));
  }
  EXPECT_EQ(gdi().liveObjectCount(), 1u) << "only the pen made afterwards is left";
  EXPECT_TRUE(gdi().DeleteObject(other));
}

}  // namespace
