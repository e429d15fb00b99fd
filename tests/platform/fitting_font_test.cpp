// A caption too wide for its control gets the largest smaller size that fits,
// never below three quarters of its own; one that fits keeps its font.
#include "platform/fonts/fitting_font.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace auralith::platform {
namespace {

TEST(FittingFont, StepsDownOnlyAsFarAsTheWidthNeeds) {
  FontLibrary fonts;
  const FontSpec bold{"MS Sans Serif", 9.75, true};
  constexpr int kDpi = 96;
  const std::string_view caption[] = {" Set PassWord..."};
  const int nominalWidth = fonts.font(bold, kDpi).textWidth(caption[0]);
  ASSERT_EQ(PointsToPixels(bold.sizePoints, kDpi), 13);

  struct Case {
    int width;
    int pixels;  // the size chosen
  };
  // Roomy and exact keep 13 px; a pixel short steps down; nothing fits: 10 px (3/4 of 13, rounded up).
  const Case cases[] = {{nominalWidth + 20, 13}, {nominalWidth, 13}, {nominalWidth - 1, 0}, {1, 10}};
  for (const Case& c : cases) {
    const FontSpec got = FittingFont(fonts, bold, kDpi, caption, c.width);
    const Font& f = fonts.font(got, kDpi);
    EXPECT_TRUE(got.bold);
    if (c.pixels != 0) {
      EXPECT_EQ(f.pixelSize(), c.pixels) << "width " << c.width;
      continue;
    }
    // The largest size that fits: it fits, one pixel more does not.
    EXPECT_LT(f.pixelSize(), 13);
    EXPECT_GE(f.pixelSize(), 10);
    EXPECT_LE(f.textWidth(caption[0]), c.width);
    FontSpec larger = got;
    larger.sizePoints = (f.pixelSize() + 1) * 72.0 / kDpi;
    EXPECT_GT(fonts.font(larger, kDpi).textWidth(caption[0]), c.width);
  }

  // Several texts: the widest decides, and all share the size.
  const std::string_view names[] = {"Gold", "Copper", "Silver"};
  const int copper = fonts.font(bold, kDpi).textWidth("Copper");
  const FontSpec shared = FittingFont(fonts, bold, kDpi, names, copper - 1);
  const Font& f = fonts.font(shared, kDpi);
  for (std::string_view n : names) EXPECT_LE(f.textWidth(n), copper - 1) << n;
}

}  // namespace
}  // namespace auralith::platform
