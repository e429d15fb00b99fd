#include "modules/drawing.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"

namespace auralith::modules {
namespace {

using platform::PaletteIndexOf;

TEST(NumericHelpers, IntegerDivisionModAndRounding) {
  EXPECT_EQ(IDiv(639, 2), 319);
  EXPECT_EQ(IDiv(-7, 2), -3);
  EXPECT_EQ(Mod(-1, 256), -1);
  EXPECT_EQ(Mod(300, 256), 44);
  EXPECT_EQ(Mod(-257, 256), -1);
  struct Case {
    double in;
    int out;
  };
  for (const Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{0.5, 0}, Case{1.5, 2},
                       Case{2.4999, 2}, Case{2.5001, 3}, Case{-0.4, 0}, Case{7.0, 7}}) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  }
  EXPECT_EQ(Draw1ToN(0.0, 3), 1);
  EXPECT_EQ(Draw1ToN(0.9999999, 3), 3);
  EXPECT_EQ(Draw1ToN(0.4, 5), 3);
}

TEST(NumericHelpers, PenValuesWrapIntoThePalette) {
  struct Case {
    int value;
    int index;
  };
  for (const Case c : {Case{-1, 255}, Case{256, 0}, Case{300, 44}, Case{0, 0}, Case{255, 255}, Case{-256, 0},
                       Case{-257, 255}, Case{511, 255}}) {
    EXPECT_EQ(PaletteIndexOfValue(c.value), c.index) << c.value;
  }
}

TEST(NumericHelpers, SpeedGivesDelayCount) {
  EXPECT_EQ(DelayCountForSpeed(0), 32000);
  EXPECT_EQ(DelayCountForSpeed(1), 10000);
  EXPECT_EQ(DelayCountForSpeed(2), 3000);
  EXPECT_EQ(DelayCountForSpeed(3), 0);
  EXPECT_EQ(DelayCountForSpeed(7), 0);
  EXPECT_EQ(DelayCountForSpeed(-1), 0);
}

class DrawingTest : public ::testing::Test {
 protected:
  // drawing is declared last because it is built from hp and values; the values filled in below
  // reach it through the shared object.
  DrawingTest() : drawing(hp.platform, values) {
    hp.platform.gdi().InitContext(dc, &hp.platform.display().screen(), true);
    values.SaverDC = &dc;
    values.MaxX = 639;
    values.MaxY = 479;
  }
  testing::HeadlessPlatform hp;
  platform::DeviceContext dc;
  SaverValues values;
  Drawing drawing;
};

TEST_F(DrawingTest, PalettePenDrawsItsWrappedIndexAndLeavesNoObjectBehind) {
  const auto before = hp.platform.gdi().liveObjectCount();
  struct Case {
    int value;
    int index;
    int y;
  };
  for (const Case c : {Case{-1, 255, 1}, Case{256, 0, 2}, Case{300, 44, 3}}) {
    {
      PalettePen pen(drawing, c.value);
      EXPECT_EQ(pen.index(), c.index);
      EXPECT_EQ(hp.platform.gdi().liveObjectCount(), before + 1);
      drawing.MoveTo(0, c.y);
      drawing.LineTo(3, c.y);
    }
    EXPECT_EQ(hp.platform.gdi().liveObjectCount(), before);
    EXPECT_EQ(PaletteIndexOf(hp.platform.display().screen().at(0, c.y)), c.index);
  }
}

TEST_F(DrawingTest, WaitDelayRunsDelayCountPlusExtraPlusOneIterations) {
  struct Case {
    int delay;
    int extra;
    long long iterations;
  };
  for (const Case c : {Case{0, 0, 1}, Case{3000, 0, 3001}, Case{0, 750, 751}, Case{32000, 750, 32751}}) {
    values.DelayCount = c.delay;
    const auto t0 = hp.backend.nowMicros();
    const auto presents = hp.backend.presentCount();
    drawing.WaitDelay(c.extra);
    EXPECT_EQ(hp.backend.nowMicros() - t0, c.iterations * 8) << c.delay << "+" << c.extra;
    EXPECT_EQ(hp.backend.presentCount(), presents) << "a wait shows nothing";
  }
}

TEST_F(DrawingTest, CommonStartClearsIgnoreInputYieldsAndPaintsTheForegroundPixel) {
  int dispatched = 0;
  // Runs inside CommonStart's yield; a check after the call could not tell whether the flag was
  // cleared before or after it.
  hp.platform.setEventDispatcher([&] {
    ++dispatched;
    EXPECT_FALSE(values.IgnoreInput) << "input must count from the first yield";
  });
  hp.platform.display().screen().put(0, 0, platform::PaletteCell(9));
  values.IgnoreInput = true;
  drawing.CommonStart();
  EXPECT_FALSE(values.IgnoreInput);
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(hp.platform.display().screen().at(0, 0), platform::FixedColour(0));
}

TEST_F(DrawingTest, WindowMethodsFollowTheWindowRasterMode) {
  auto& s = hp.platform.display().screen();
  drawing.WindowLine(0, 5, 4, 5, 15);
  for (int x = 0; x <= 4; ++x) EXPECT_EQ(s.at(x, 5), platform::FixedColour(15)) << x;
  {
    PalettePen pen(drawing, 6);
    drawing.SetRasterModeXor(true);
    // LineTo leaves out its end point, so the first line covers x = 0 and 1 and the second x = 0
    // alone: one pixel is struck twice, its neighbour once.
    drawing.MoveTo(0, 7);
    drawing.LineTo(2, 7);
    drawing.MoveTo(0, 7);
    drawing.LineTo(1, 7);
    drawing.SetRasterModeXor(false);
  }
  EXPECT_EQ(PaletteIndexOf(s.at(0, 7)), 0) << "6 XOR 6";
  EXPECT_EQ(PaletteIndexOf(s.at(1, 7)), 6) << "background XOR 6";
  drawing.ClearWindow();
  EXPECT_EQ(s.at(0, 5), platform::kBlack);
}

}  // namespace
}  // namespace auralith::modules
