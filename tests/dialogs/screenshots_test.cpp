// The two windows as they show on a screen, written to PNG for the README
// (AURALITH_SCREENSHOT_DIR=docs/dialogs to refresh the committed pictures).
#include <gtest/gtest.h>

#include "dialogs/about_form.h"
#include "dialogs/colour_notice.h"
#include "dialogs/dialog_support.h"
#include "platform/toolkit/application.h"
#include "support/headless_fixture.h"

namespace auralith::dialogs {
namespace {

platform::HeadlessBackend::Options Screen(int width, int height, int bitsPerPixel) {
  platform::HeadlessBackend::Options o;
  o.width = width;
  o.height = height;
  o.bitsPerPixel = bitsPerPixel;
  return o;
}

TEST(DialogScreenshots, AboutBoxWithTheProgramsPictures) {
  // The real settings folder, as a user sees it named (nothing is read or written).
  platform::HeadlessBackend backend(Screen(640, 480, 8));
  platform::Platform platform(backend, platform::Profile::DefaultDirectory());
  platform::Application app(platform, "/c", false);
  AboutForm about(app, AboutPicturesFromResources(), "Auralith");
  about.Show(false);
  app.DoEvents();
  // The logo shows where it was placed, whole.
  const platform::PixelRect logo = about.absoluteRect(about.imgLogo);
  EXPECT_EQ(logo.width, 260);
  EXPECT_EQ(logo.height, 126);
  const auto path = testing::ScreenshotPath("about.png");
  EXPECT_TRUE(testing::WriteWindowPng(platform, about, path)) << path;
}

TEST(DialogScreenshots, ColourNoticeOnASixteenBitScreen) {
  testing::HeadlessPlatform hp(Screen(1024, 768, 16));
  platform::Application app(hp.platform, "/c", false);
  ColourNoticeForm notice(app, "Auralith", 65536);
  notice.Show(false);
  app.DoEvents();
  // The text and the button do not overlap on this screen.
  const platform::PixelRect label = notice.Label1.pixelRect(), ok = notice.cmdOK.pixelRect();
  EXPECT_LT(label.y + label.height, ok.y);
  const auto path = testing::ScreenshotPath("colour-notice.png");
  EXPECT_TRUE(testing::WriteWindowPng(hp.platform, notice, path)) << path;
}

}  // namespace
}  // namespace auralith::dialogs
