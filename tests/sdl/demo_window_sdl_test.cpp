// The toolkit's demonstration window on the real SDL backend under the suite's
// private Xvfb: what the X server shows is the same window the headless
// backend draws.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/platform.h"
#include "platform/toolkit/application.h"
#include "sdl/x_screen.h"
#include "support/headless_fixture.h"
#include "toolkit/demo_window.h"

namespace {

using auralith::platform::FixedColour;
using auralith::platform::kFixedColours;
using auralith::platform::PackRgb;

TEST(DemoWindowOnSdl, ShowsTheSameWindowOnTheXServer) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) GTEST_SKIP() << "no private Xvfb";
  auralith::testing::TempFolder dir;
  auralith::platform::SdlBackend backend;
  auralith::platform::Platform platform(backend, dir.path());
  auralith::platform::Application app(platform, "", false);
  auralith::testing::DemoWindow w(app);
  w.Show(false);
  w.SetFocusTo(&w.focused);
  for (int i = 0; i < 5; ++i) {
    app.DoEvents();
    platform.display().waitForRefresh();
  }
  const auralith::testing::ScreenImage shown = auralith::testing::GrabScreen(display);
  ASSERT_GT(shown.width, 0);
  // The window sits at (40, 30): its black outline, the raised band's white, the face grey.
  EXPECT_EQ(shown.at(40, 30), PackRgb(kFixedColours[0]));
  EXPECT_EQ(shown.at(41, 31), PackRgb(kFixedColours[15]));
  EXPECT_EQ(shown.at(40 + 150, 30 + 200), PackRgb(kFixedColours[7]));
  // The picture button's lamp: white centre, see-through corner.
  EXPECT_EQ(shown.at(40 + 160 + 16, 30 + 70 + 16), PackRgb(kFixedColours[15]));
  EXPECT_EQ(shown.at(40 + 160, 30 + 70), PackRgb(kFixedColours[7]));
  // Dark red text in the large label.
  int red = 0;
  for (int y = 30 + 38; y < 30 + 55; ++y)
    for (int x = 60; x < 300; ++x) red += shown.at(x, y) == PackRgb(kFixedColours[4]);
  EXPECT_GT(red, 20);
}

}  // namespace
