#include "palette/palette_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdint>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"

namespace {

using namespace auralith::palette;
namespace platform = auralith::platform;
using platform::PaletteEntry;
using platform::Rgb;
using Entries = std::array<PaletteEntry, 256>;

constexpr int kCopperOnly = 1;
constexpr int kThreeMetals = 7;

// A built palette realized on the headless display, as the saver window's
// repaint leaves it.
struct Rig {
  // RealizePalette acts on the palette selected into the context, so the palette has to be built
  // first, then selected, then realized.
  explicit Rig(int saverMetals) {
    state.BuildFromSaverMetals(saverMetals);
    gdi().InitContext(dc, &display().screen(), true);
    gdi().SelectPalette(&dc, state.PaletteHandle(), false);
    gdi().RealizePalette(&dc);
  }
  platform::Gdi& gdi() { return platform.gdi(); }
  platform::Display& display() { return platform.display(); }
  Entries& entries() { return state.MetalPalette.entries; }
  Rgb shown(int i) { return platform.display().colours().paletteEntry(i); }

  // Declaration order matters: platform is initialised from backend and state from platform's
  // gdi(), and destruction runs in reverse, so the palette state goes while the platform is still
  // alive.
  platform::HeadlessBackend backend;
  platform::Platform platform{backend, testing::TempDir()};
  MetalPaletteState state{platform.gdi()};
  platform::DeviceContext dc;
};

Rgb ColourOf(const PaletteEntry& e) { return Rgb{e.red, e.green, e.blue}; }
PaletteEntry Reserved(int r, int g, int b) {
  return PaletteEntry{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                      platform::PC_RESERVED};
}

// The display shows entries 0..254 of the record, and entry 255 as realized.
void ExpectDisplayShowsRecord(Rig& rig, Rgb realized255) {
  for (int i = 0; i < 255; ++i)
    EXPECT_EQ(rig.shown(i), ColourOf(rig.state.MetalPalette.entries[i])) << "shown entry " << i;
  EXPECT_EQ(rig.shown(255), realized255) << "entry 255 is never pushed";
}

// ---- pushes and rotation ----

TEST(PaletteShow, PushesEntriesBelow255ThroughThePaletteHandle) {
  Rig rig(kThreeMetals);
  const Rgb realized255 = rig.shown(255);
  // Neighbouring entries get different colours, so a push shifted by one place would fail. Entry
  // 100 becomes (155, 100, 188), as 700 & 0xFF is 188, and entry 255 becomes (0, 255, 249).
  for (int i = 0; i < 256; ++i) rig.entries()[i] = Reserved(255 - i, i, (i * 7) & 0xFF);

  ShowPalette(rig.state);

  ExpectDisplayShowsRecord(rig, realized255);
  const platform::LogPalette* object = rig.gdi().paletteData(rig.state.PaletteHandle());
  ASSERT_NE(object, nullptr);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(object->entries[i], rig.entries()[i]) << i;
  EXPECT_EQ(ColourOf(object->entries[255]), realized255);
}

TEST(PaletteShow, EachPushWaitsForTheNextRefresh) {
  Rig rig(kCopperOnly);
  // Pushes at odd moments: each ends exactly on the next 1/60 s boundary.
  const std::int64_t gaps[] = {0, 5000, 1, 16666, 40000};
  void (*const operations[])(MetalPaletteState&) = {ShowPalette, RotatePaletteUp, RotatePaletteDown};
  for (auto operation : operations) {
    for (std::int64_t gap : gaps) {
      rig.backend.sleepMicros(gap);
      const std::int64_t before = rig.backend.nowMicros();
      const std::uint64_t refreshes = rig.display().refreshCount();
      operation(rig.state);
      const std::int64_t nextRefresh = before * platform::kRefreshHz / 1000000 + 1;
      EXPECT_EQ(rig.backend.nowMicros(), platform::Display::refreshTimeMicros(nextRefresh))
          << "pushed at " << before;
      EXPECT_EQ(rig.display().refreshCount(), refreshes + 1);
    }
  }
}

TEST(PaletteRotate, UpMovesEveryColourOnePlaceUp) {
  Rig rig(kCopperOnly);
  // A copy is needed, because entries() returns a reference to the live record that the rotation
  // rewrites.
  const Entries before = rig.entries();

  RotatePaletteUp(rig.state);

  const Entries& after = rig.entries();
  EXPECT_EQ(ColourOf(after[0]), (Rgb{2, 1, 0})) << "the old entry 254 comes round to 0";
  EXPECT_EQ(ColourOf(after[1]), (Rgb{0, 0, 0})) << "the old entry 0";
  // Only entries 0..254 form the cycle; the colour entry 255 held before is overwritten and goes
  // nowhere.
  for (int i = 1; i <= 254; ++i) EXPECT_EQ(after[i], before[i - 1]) << i;
  EXPECT_EQ(after[0], before[254]);
  EXPECT_EQ(after[255], after[0]) << "entry 255 is the carry";
  // Record entry 255 is now (2, 1, 0), but the screen keeps the realized black.
  ExpectDisplayShowsRecord(rig, Rgb{0, 0, 0});
}

TEST(PaletteRotate, Up255TimesComesBackToTheStart) {
  Rig rig(kThreeMetals);
  const Entries start = rig.entries();
  for (int n = 1; n <= 255; ++n) {
    RotatePaletteUp(rig.state);
    // After n calls entry i holds the colour that began at (i - n) mod 255, so after 254 calls
    // entry 0 holds the starting entry 1. The check needs those two colours to differ.
    if (n == 254) {
      EXPECT_NE(rig.entries()[0], start[0]) << "not back one call early";
    }
  }
  for (int i = 0; i <= 254; ++i) EXPECT_EQ(rig.entries()[i], start[i]) << i;
  EXPECT_EQ(rig.entries()[255], rig.entries()[0]);
}

TEST(PaletteRotate, DownMovesEveryColourOnePlaceDown) {
  Rig rig(kThreeMetals);
  rig.entries()[255] = Reserved(9, 8, 7);  // marks the old entry 255
  const Entries before = rig.entries();
  const Rgb realized255 = rig.shown(255);

  RotatePaletteDown(rig.state);

  const Entries& after = rig.entries();
  for (int i = 0; i <= 254; ++i) EXPECT_EQ(after[i], before[i + 1]) << i;
  EXPECT_EQ(ColourOf(after[254]), (Rgb{9, 8, 7})) << "the old entry 255 enters at 254";
  // The earlier entry 0 is dropped and 255 receives a copy of the new entry 0, which was
  // before[1]. The next downward call feeds that copy in at 254, which closes the cycle.
  EXPECT_EQ(after[255], after[0]);
  ExpectDisplayShowsRecord(rig, realized255);
}

TEST(PaletteRotate, DownCyclesThe255ColoursLeftAfterTheFirstCall) {
  Rig rig(kThreeMetals);
  const PaletteEntry marker = Reserved(11, 22, 33);  // no built entry has this colour
  rig.entries()[0] = marker;
  rig.entries()[255] = Reserved(9, 8, 7);
  RotatePaletteDown(rig.state);
  const Entries afterFirst = rig.entries();
  EXPECT_EQ(std::count(afterFirst.begin(), afterFirst.end(), marker), 0) << "the old entry 0 left the cycle";

  for (int n = 0; n < 255; ++n) RotatePaletteDown(rig.state);
  for (int i = 0; i <= 254; ++i) EXPECT_EQ(rig.entries()[i], afterFirst[i]) << i;
  EXPECT_EQ(rig.entries()[255], rig.entries()[0]);
}

TEST(PaletteRotate, UpThenDownRestoresEntriesBelow255) {
  Rig rig(kThreeMetals);
  const Entries start = rig.entries();
  // The order matters: the upward call leaves start[254] in entries 0 and 255, and the downward
  // call returns it from 255 to 254. The other way round, entry 0 would end up with start[255].
  RotatePaletteUp(rig.state);
  RotatePaletteDown(rig.state);
  for (int i = 0; i <= 254; ++i) EXPECT_EQ(rig.entries()[i], start[i]) << i;
}

// ---- drift ----

TEST(PaletteDrift, BouncesAtTheEndsOneStepPerCall) {
  struct Case {
    int value, direction, wantValue, wantDirection;
  };
  const Case cases[] = {
      {255, +1, 254, -1}, {255, -1, 254, -1}, {0, -1, 1, +1},     {0, +1, 1, +1},
      {100, -1, 99, -1},  {100, +1, 101, +1}, {254, +1, 255, +1}, {1, -1, 0, -1},
  };
  std::uint8_t PaletteEntry::*const channels[] = {&PaletteEntry::red, &PaletteEntry::green, &PaletteEntry::blue};
  int ChannelDirections::*const directionOf[] = {&ChannelDirections::red, &ChannelDirections::green,
                                                 &ChannelDirections::blue};
  for (int ch = 0; ch < 3; ++ch) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "channel " << ch << " value " << c.value << " dir " << c.direction);
      Rig rig(kCopperOnly);
      rig.entries()[0] = Reserved(50, 60, 70);
      rig.entries()[0].*channels[ch] = static_cast<std::uint8_t>(c.value);
      const Entries before = rig.entries();
      ChannelDirections dirs;
      dirs.*directionOf[ch] = c.direction;
      ChannelDirections wantDirs = dirs;
      wantDirs.*directionOf[ch] = c.wantDirection;

      DriftLowEntries(rig.state, 0, ch == 0, ch == 1, ch == 2, dirs);

      Entries want = before;
      want[0].*channels[ch] = static_cast<std::uint8_t>(c.wantValue);
      EXPECT_EQ(rig.entries(), want);
      EXPECT_EQ(dirs.red, wantDirs.red);
      EXPECT_EQ(dirs.green, wantDirs.green);
      EXPECT_EQ(dirs.blue, wantDirs.blue);
    }
  }
}

TEST(PaletteDrift, RepeatedCallsTurnAtBothEnds) {
  Rig rig(kCopperOnly);
  ChannelDirections dirs;
  dirs.red = +1;
  // From 253 the calls give 254 and 255; the next one finds 255, turns and gives 254, so the end
  // value lasts for one call only.
  rig.entries()[0].red = 253;
  std::vector<int> seen;
  for (int n = 0; n < 5; ++n) {
    DriftLowEntries(rig.state, 0, true, false, false, dirs);
    seen.push_back(rig.entries()[0].red);
  }
  EXPECT_EQ(seen, (std::vector<int>{254, 255, 254, 253, 252}));

  rig.entries()[0].red = 1;
  dirs.red = -1;
  seen.clear();
  for (int n = 0; n < 3; ++n) {
    DriftLowEntries(rig.state, 0, true, false, false, dirs);
    seen.push_back(rig.entries()[0].red);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(PaletteDrift, OneDirectionIsSharedByAllTouchedEntries) {
  Rig rig(kCopperOnly);
  rig.entries()[0].red = 255;
  rig.entries()[1].red = 100;
  rig.entries()[2].red = 0;
  rig.entries()[3].red = 100;
  ChannelDirections dirs;
  dirs.red = +1;

  // Entries are stepped in ascending order with the direction updated in place, so where an entry
  // goes depends on the ones before it.
  DriftLowEntries(rig.state, 2, true, false, false, dirs);

  EXPECT_EQ(rig.entries()[0].red, 254);  // turns the shared direction down
  EXPECT_EQ(rig.entries()[1].red, 99);   // and this entry follows it
  EXPECT_EQ(rig.entries()[2].red, 1);    // turns it up again
  EXPECT_EQ(rig.entries()[3].red, 100) << "past `last`";
  EXPECT_EQ(dirs.red, +1);
}

TEST(PaletteDrift, ChangesTheRecordOnlyAndNothingWithoutAChannel) {
  Rig rig(kThreeMetals);
  const Entries before = rig.entries();
  ChannelDirections dirs;

  DriftLowEntries(rig.state, 255, false, false, false, dirs);
  EXPECT_EQ(rig.entries(), before) << "no channel selected";
  EXPECT_EQ(dirs.red, -1);
  EXPECT_EQ(dirs.green, -1);
  EXPECT_EQ(dirs.blue, -1);

  const std::uint64_t refreshes = rig.display().refreshCount();
  const std::int64_t now = rig.backend.nowMicros();
  DriftLowEntries(rig.state, 20, true, true, true, dirs);
  // Entry 20 is included and 21 is not. A step changes the value even at 0 or 255, so the
  // inequality holds for any starting colour.
  EXPECT_NE(rig.entries()[20], before[20]);
  EXPECT_EQ(rig.entries()[21], before[21]);
  EXPECT_EQ(rig.display().refreshCount(), refreshes) << "nothing pushed";
  EXPECT_EQ(rig.backend.nowMicros(), now);
  // Drift needs a later push to become visible: the screen and the palette object both still hold
  // the old colours.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(rig.shown(i), ColourOf(before[i])) << i;
  EXPECT_EQ(rig.gdi().paletteData(rig.state.PaletteHandle())->entries, before);
}

TEST(PaletteDrift, LastOutsideThePaletteIsClipped) {
  Rig rig(kThreeMetals);
  const Entries before = rig.entries();
  ChannelDirections dirs;
  // A negative `last` leaves nothing to step, while 300 is cut to 255.
  DriftLowEntries(rig.state, -1, true, true, true, dirs);
  EXPECT_EQ(rig.entries(), before);
  DriftLowEntries(rig.state, 300, true, false, false, dirs);
  EXPECT_NE(rig.entries()[255].red, before[255].red) << "entry 255 is the last one touched";
}

// ---- channel choice ----

// Hands out a fixed list of fractions and counts how many were taken.
struct ScriptedRandom {
  std::vector<double> values;
  std::size_t taken = 0;
  // at() throws once the script is used up, so a routine that draws too often fails the test
  // instead of reading past the end.
  double operator()() { return values.at(taken++); }
};

TEST(PaletteChannelChoice, ThirdsDrawRedGreenBlueInOrder) {
  struct Case {
    std::vector<double> script;
    int red, green, blue;
    bool redMoves, greenMoves, blueMoves;
  };
  const Case cases[] = {
      {{0.0, 0.5, 0.7}, 1, 2, 3, true, true, true},          {{0.5, 0.0, 0.0}, 2, 1, 1, false, false, false},
      {{0.99, 0.99, 0.99}, 3, 3, 3, false, false, true},     {{0.34, 0.34, 0.34}, 2, 2, 2, false, true, false},
      {{0.3333, 0.6666, 0.6667}, 1, 2, 3, true, true, true}, {{0.3334, 0.9999, 0.0}, 2, 3, 1, false, false, false},
  };
  for (const Case& c : cases) {
    ScriptedRandom script{c.script};
    const ThirdsChoice choice = ThirdsChoice::Draw(std::ref(script));
    SCOPED_TRACE(testing::Message() << c.script[0] << " " << c.script[1] << " " << c.script[2]);
    EXPECT_EQ(script.taken, 3u);
    EXPECT_EQ(choice.red, c.red);
    EXPECT_EQ(choice.green, c.green);
    EXPECT_EQ(choice.blue, c.blue);
    EXPECT_EQ(choice.redMoves(), c.redMoves);
    EXPECT_EQ(choice.greenMoves(), c.greenMoves);
    EXPECT_EQ(choice.blueMoves(), c.blueMoves);
  }
}

TEST(PaletteChannelChoice, TurnPlusFifthsAlwaysMovesTheTurnsChannel) {
  // Draws of 5 add no channel, so only the turn's channel moves: 1 red, 2 green, 0 blue.
  ScriptedRandom script{std::vector<double>(12, 0.99)};
  TurnFifthsChoice choice;
  // The turn starts at 0 and goes up by one modulo 3 at each redraw. Fraction 0.99 gives the
  // integer part of 4.95, plus 1, which is 5; twelve fractions cover four redraws of three.
  const int wantTurn[] = {1, 2, 0, 1};
  for (int n = 0; n < 4; ++n) {
    choice.Redraw(std::ref(script));
    SCOPED_TRACE(n);
    EXPECT_EQ(script.taken, 3u * (n + 1));
    EXPECT_EQ(choice.turn, wantTurn[n]);
    EXPECT_EQ(choice.first, 5);
    EXPECT_EQ(choice.redMoves(), wantTurn[n] == 1);
    EXPECT_EQ(choice.greenMoves(), wantTurn[n] == 2);
    EXPECT_EQ(choice.blueMoves(), wantTurn[n] == 0);
  }
}

TEST(PaletteChannelChoice, TurnPlusFifthsDrawsAddChannels) {
  struct Case {
    std::vector<double> script;
    int first, second, third;
    bool redMoves, greenMoves, blueMoves;  // with turn 1 (red)
  };
  const Case cases[] = {
      {{0.1, 0.3, 0.5}, 1, 2, 3, true, true, true},          {{0.3, 0.1, 0.1}, 2, 1, 1, true, false, false},
      {{0.7999, 0.3999, 0.5999}, 4, 2, 3, true, true, true}, {{0.0, 0.0, 0.0}, 1, 1, 1, true, false, false},
      {{0.9, 0.9, 0.41}, 5, 5, 3, true, false, true},
  };
  for (const Case& c : cases) {
    ScriptedRandom script{c.script};
    TurnFifthsChoice choice;  // turn 0, so the redraw makes it 1
    choice.Redraw(std::ref(script));
    SCOPED_TRACE(testing::Message() << c.script[0] << " " << c.script[1] << " " << c.script[2]);
    EXPECT_EQ(choice.turn, 1);
    EXPECT_EQ(choice.first, c.first);
    EXPECT_EQ(choice.second, c.second);
    EXPECT_EQ(choice.third, c.third);
    EXPECT_EQ(choice.redMoves(), c.redMoves);
    EXPECT_EQ(choice.greenMoves(), c.greenMoves);
    EXPECT_EQ(choice.blueMoves(), c.blueMoves);
  }
}

// The choice drives the drift: exactly the chosen channels of entries 0..last change.
void ExpectDriftMoves(bool red, bool green, bool blue) {
  Rig rig(kCopperOnly);
  const Entries before = rig.entries();
  ChannelDirections dirs;
  // Default directions point down and entry 0 of the copper palette is black, yet its selected
  // channels still change, because a zero turns the direction up first.
  DriftLowEntries(rig.state, 3, red, green, blue, dirs);
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(rig.entries()[i].red != before[i].red, red) << i;
    EXPECT_EQ(rig.entries()[i].green != before[i].green, green) << i;
    EXPECT_EQ(rig.entries()[i].blue != before[i].blue, blue) << i;
  }
  for (int i = 4; i < 256; ++i) EXPECT_EQ(rig.entries()[i], before[i]) << i;
}

TEST(PaletteChannelChoice, ChosenChannelsAreTheOnesThatDrift) {
  {
    ScriptedRandom script{{0.0, 0.0, 0.9}};  // red 1, green 1, blue 3
    const ThirdsChoice c = ThirdsChoice::Draw(std::ref(script));
    SCOPED_TRACE("thirds");
    ExpectDriftMoves(c.redMoves(), c.greenMoves(), c.blueMoves());
    EXPECT_TRUE(c.redMoves() && !c.greenMoves() && c.blueMoves());
  }
  {
    // The first redraw uses up three fractions and leaves turn 1; the second draws 5, 2, 5 from
    // the rest.
    ScriptedRandom script{{0.9, 0.9, 0.9, 0.9, 0.3, 0.9}};
    TurnFifthsChoice c;
    c.Redraw(std::ref(script));
    c.Redraw(std::ref(script));  // turn 2 (green), second draw 2 (green as well)
    SCOPED_TRACE("turn plus fifths");
    ExpectDriftMoves(c.redMoves(), c.greenMoves(), c.blueMoves());
    EXPECT_TRUE(!c.redMoves() && c.greenMoves() && !c.blueMoves());
  }
}

// ---- fade ----

TEST(PaletteFade, StepSizeAndPassCountFollowTheDelay) {
  struct Case {
    // gain is the step size times the passes, the furthest a channel can travel: 8 * 11 = 88 or 1
    // * 64 = 64.
    int delayCount, gain, passes;
  };
  // Only exactly 0 and 3000 take the large steps.
  const Case cases[] = {{0, 88, 11},     {3000, 88, 11}, {10000, 64, 64},
                        {32000, 64, 64}, {1, 64, 64},    {2999, 64, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delayCount);
    Rig rig(kCopperOnly);
    // Copper entry 64 is (128, 64, 0), entry 100 is (200, 100, 0), entry 255 black.
    rig.entries()[64].red = 28;     // 100 below its reference
    // A distance of 100 exceeds both reaches, so entry 64 stops short: red ends at 116 or 92,
    // green at 76 or 100.
    rig.entries()[64].green = 164;  // 100 above
    rig.entries()[100].red = 195;   // close enough to arrive
    rig.entries()[100].blue = 7;
    rig.entries()[255].red = 255;
    const std::uint64_t refreshes = rig.display().refreshCount();
    int yields = 0;

    FadeToReference(rig.state, c.delayCount, [&] { ++yields; });

    EXPECT_EQ(rig.entries()[64].red, 28 + c.gain);
    EXPECT_EQ(rig.entries()[64].green, 164 - c.gain);
    EXPECT_EQ(ColourOf(rig.entries()[100]), (Rgb{200, 100, 0}));
    EXPECT_EQ(rig.entries()[255].red, 255 - c.gain) << "entry 255 fades in the record";
    for (int i = 0; i < 255; ++i) {
      if (i == 64) continue;
      const auto& ref = rig.state.ReferencePalette()[i];
      EXPECT_EQ(ColourOf(rig.entries()[i]),
                (Rgb{static_cast<std::uint8_t>(ref[0]), static_cast<std::uint8_t>(ref[1]),
                     static_cast<std::uint8_t>(ref[2])}))
          << i;
    }
    EXPECT_EQ(rig.display().refreshCount(), refreshes + c.passes) << "one push per pass";
    EXPECT_EQ(yields, 256 * c.passes);
    ExpectDisplayShowsRecord(rig, Rgb{0, 0, 0});
  }
}

TEST(PaletteFade, LargeStepsAreClampedAtEight) {
  Rig rig(kCopperOnly);
  // Entry 64 red reference 128: distances 7, 8 and 9, one pass each way.
  const int starts[] = {121, 120, 119, 135, 136, 137};
  // A difference below 8 is closed at once: a full step would take 121 to 129, but it lands on
  // 128. From 119, 9 away, one pass reaches 127 and a second is needed.
  const int afterOnePass[] = {128, 128, 127, 128, 128, 129};
  for (int k = 0; k < 6; ++k) {
    rig.entries()[64].red = static_cast<std::uint8_t>(starts[k]);
    int yields = 0;
    int redAfterFirstPass = -1;
    FadeToReference(rig.state, 0, [&] {
      // The first yield of the second pass sees the first pass's result.
      if (yields++ == 256) redAfterFirstPass = rig.entries()[64].red;
    });
    EXPECT_EQ(redAfterFirstPass, afterOnePass[k]) << "from " << starts[k];
    EXPECT_EQ(rig.entries()[64].red, 128);
  }
}

TEST(PaletteFade, YieldsBeforeEveryEntryAndPushesAfterEachPass) {
  Rig rig(kThreeMetals);
  const std::uint64_t start = rig.display().refreshCount();
  std::vector<std::uint64_t> pushesSeen;
  FadeToReference(rig.state, 0, [&] { pushesSeen.push_back(rig.display().refreshCount() - start); });
  ASSERT_EQ(pushesSeen.size(), 256u * 11);
  for (std::size_t k = 0; k < pushesSeen.size(); ++k) ASSERT_EQ(pushesSeen[k], k / 256) << "yield " << k;
  EXPECT_EQ(rig.display().refreshCount() - start, 11u);
}

TEST(PaletteFade, InputAtAYieldStopsBeforeThatEntry) {
  Rig rig(kCopperOnly);
  // The references here are 0, 2, 4 and 6, so each red starts 20 above its target and a full step
  // of 8 takes 20 to 12 and 22 to 14.
  for (int i = 0; i < 4; ++i) rig.entries()[i].red = static_cast<std::uint8_t>(2 * i + 20);
  struct SaverEnded {};
  int yields = 0;
  const std::uint64_t refreshes = rig.display().refreshCount();

  EXPECT_THROW(FadeToReference(rig.state, 0,
                               [&] {
                                 if (++yields == 3) throw SaverEnded{};
                               }),
               SaverEnded);

  // The exception leaves the pass half done: the entries already stepped keep their new values in
  // the record.
  EXPECT_EQ(rig.entries()[0].red, 12);
  EXPECT_EQ(rig.entries()[1].red, 14);
  EXPECT_EQ(rig.entries()[2].red, 24) << "the yield comes before the entry's step";
  EXPECT_EQ(rig.entries()[3].red, 26);
  EXPECT_EQ(rig.display().refreshCount(), refreshes) << "no pass completed, nothing pushed";
}

TEST(PaletteFade, EqualPalettesStillPushEveryPass) {
  for (int delay : {0, 32000}) {
    SCOPED_TRACE(delay);
    Rig rig(kThreeMetals);
    const Entries before = rig.entries();
    const std::uint64_t refreshes = rig.display().refreshCount();
    // There is no early exit when nothing is left to change, so the length of a fade depends on
    // the delay alone.
    FadeToReference(rig.state, delay, [] {});
    EXPECT_EQ(rig.entries(), before);
    EXPECT_EQ(rig.display().refreshCount(), refreshes + (delay == 0 ? 11u : 64u));
  }
}

TEST(PaletteFade, UndoesRotationTowardTheBuiltOrder) {
  Rig rig(kCopperOnly);
  RotatePaletteUp(rig.state);
  RotatePaletteUp(rig.state);
  ASSERT_EQ(ColourOf(rig.entries()[10]), (Rgb{16, 8, 0})) << "the old entry 8";
  // Single steps reach 64 at most, which is enough because two places of rotation leave each
  // channel close to its reference.
  FadeToReference(rig.state, 32000, [] {});
  for (int i = 0; i < 256; ++i) {
    const auto& ref = rig.state.ReferencePalette()[i];
    EXPECT_EQ(rig.entries()[i].red, ref[0]) << i;
    EXPECT_EQ(rig.entries()[i].green, ref[1]) << i;
    EXPECT_EQ(rig.entries()[i].blue, ref[2]) << i;
  }
}

}  // namespace
