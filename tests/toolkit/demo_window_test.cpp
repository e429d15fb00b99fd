#include "toolkit/demo_window.h"

#include <gtest/gtest.h>

#include "platform/toolkit/application.h"
#include "support/headless_fixture.h"

namespace auralith::testing {
namespace {

TEST(DemoWindow, RendersEveryKindOfControlOnTheHeadlessScreen) {
  HeadlessPlatform hp([] {
    platform::HeadlessBackend::Options o;
    o.width = 400;
    o.height = 280;
    return o;
  }());
  platform::Application app(hp.platform, "", false);
  DemoWindow w(app);
  w.Show(false);
  w.SetFocusTo(&w.focused);
  app.DoEvents();
  platform::Display& d = hp.platform.display();
  const platform::IndexedSurface& screen = d.windows().compose(d.screen());
  const std::string out = (hp.dir.path() / "demo.png").string();
  ASSERT_TRUE(platform::HeadlessBackend::WritePng(out, screen, d.colours()));
  if (const char* keep = std::getenv("AURALITH_KEEP_DEMO"))
    platform::HeadlessBackend::WritePng(keep, screen, d.colours());
  // The frame: black outline, then the raised band's white.
  EXPECT_EQ(screen.at(40, 30), platform::FixedColour(0));
  EXPECT_EQ(screen.at(41, 31), platform::FixedColour(15));
  // The picture button's lamp centre and its transparent corner.
  EXPECT_EQ(screen.at(40 + 160 + 16, 30 + 70 + 16), platform::FixedColour(15));
  EXPECT_EQ(screen.at(40 + 160, 30 + 70), platform::FixedColour(7));
  // Text in dark red somewhere in the large label; grey (disabled) text in its button.
  auto countIn = [&](int x0, int y0, int x1, int y1, platform::Cell c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += screen.at(x, y) == c;
    return n;
  };
  EXPECT_GT(countIn(60, 68, 300, 85, platform::FixedColour(4)), 20);
  EXPECT_GT(countIn(62, 162, 158, 182, platform::FixedColour(8)), 10);
}

}  // namespace
}  // namespace auralith::testing
