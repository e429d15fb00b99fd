#include "dialogs/about_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/run.h"
#include "dialogs/dialog_support.h"
#include "platform/fonts/text_layout.h"
#include "platform/toolkit/application.h"
#include "setup/setup_form.h"
#include "support/headless_fixture.h"
#include "support/test_system.h"

namespace auralith::dialogs {
namespace {

using platform::Cell;
using platform::FixedColour;
using platform::InputEvent;
using platform::PixelRect;

TEST(AboutLayout, TwipsFromTheLogo) {
  struct Case {
    int twipsPerPixel;
    AboutLayout want;
  };
  // At 15 twips per pixel a 260 x 126 logo is 3900 x 1890 twips; at 12, 3120 x 1512.
  AboutLayout at15;
  at15.okWidth = 1950, at15.okHeight = 630, at15.panelWidth = 3870, at15.panelHeight = 1134;
  at15.width = 4680, at15.height = 5838, at15.left = (9600 - 4680) / 2, at15.top = (7200 - 5838) / 2;
  at15.panelLeft = 405, at15.logoLeft = 390, at15.okLeft = 1365;
  at15.titleTop = 300, at15.logoTop = 1134 + 450, at15.addressTop = 1134 + 1890 + 600,
  at15.okTop = 1134 + 1890 + 1134 + 750;
  AboutLayout at12;
  at12.okWidth = 1560, at12.okHeight = 504, at12.panelWidth = 3096, at12.panelHeight = 907;  // 0.6 x 1512 = 907.2
  at12.width = 3744, at12.height = 907 + 1512 + 907 + 504 + 840;
  at12.left = (7680 - 3744) / 2, at12.top = (5760 - at12.height) / 2;
  at12.panelLeft = 324, at12.logoLeft = 312, at12.okLeft = 1092;
  at12.titleTop = 240, at12.logoTop = 907 + 360, at12.addressTop = 907 + 1512 + 480,
  at12.okTop = 907 + 1512 + 907 + 600;
  for (const Case& c : {Case{15, at15}, Case{12, at12}}) {
    const int tpp = c.twipsPerPixel;
    const AboutLayout got = LayOutAbout(260, 126, tpp, tpp, 640 * tpp, 480 * tpp);
    SCOPED_TRACE(tpp);
    EXPECT_EQ(got.okWidth, c.want.okWidth);
    EXPECT_EQ(got.okHeight, c.want.okHeight);
    EXPECT_EQ(got.panelWidth, c.want.panelWidth);
    EXPECT_EQ(got.panelHeight, c.want.panelHeight);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    EXPECT_EQ(got.panelLeft, c.want.panelLeft);
    EXPECT_EQ(got.logoLeft, c.want.logoLeft);
    EXPECT_EQ(got.okLeft, c.want.okLeft);
    EXPECT_EQ(got.titleTop, c.want.titleTop);
    EXPECT_EQ(got.logoTop, c.want.logoTop);
    EXPECT_EQ(got.addressTop, c.want.addressTop);
    EXPECT_EQ(got.okTop, c.want.okTop);
  }
}

TEST(AboutText, SaysWhatVersionLicenceAndWhereTheSettingsAre) {
  const char* oldHome = std::getenv("HOME");
  const std::optional<std::string> saved = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  test_support::SetEnvironment("HOME", "/home/ada/");
  const std::string inHome = AboutText("Auralith", "/home/ada/.config/auralith/CONTROL.INI");
  const std::string elsewhere = AboutText("Auralith", "/home/adam/CONTROL.INI");
  test_support::SetEnvironment("HOME", saved ? saved->c_str() : nullptr);

  const auto lines = platform::SplitLines(inHome);
  ASSERT_EQ(lines.size(), 4u) << inHome;
  EXPECT_EQ(lines[0].substr(0, 9), "Auralith,");
  EXPECT_EQ(lines[1], "Version 0.1.0");
  EXPECT_EQ(lines[2], "Free software; see the README");
  EXPECT_EQ(lines[3], "Settings: ~/.config/auralith/CONTROL.INI");
  EXPECT_NE(elsewhere.find("Settings: /home/adam/CONTROL.INI"), std::string::npos)
      << "only the home folder itself is shortened, not a name that starts like it";
}

// The members stand in the order they depend on each other: app is built on hp.platform, and the
// form on app and pictures. The form has to go first, while the others are still alive.
struct AboutFixture : ::testing::Test {
  testing::HeadlessPlatform hp{[] {
    platform::HeadlessBackend::Options o;
    o.width = 640;
    o.height = 480;
    return o;
  }()};
  platform::Application app{hp.platform, "/c", false};
  AboutPictures pictures = testing::StandInAboutPictures();
  std::unique_ptr<AboutForm> form;

  // Loads the form without showing it, which is enough for rectangles and the drawing surface.
  // Tests that read the window's cells call Show as well.
  void open() {
    form = std::make_unique<AboutForm>(app, pictures, "Auralith");
    form->Load();
  }
  // A control's rectangle in window pixels.
  PixelRect at(platform::Control& c) { return form->absoluteRect(c); }
  ~AboutFixture() override { form.reset(); }
};

TEST_F(AboutFixture, ControlsSitAtTheNearestPixelOfTheirTwips) {
  open();
  EXPECT_EQ(form->cmdOK.Width(), 1950);
  EXPECT_EQ(form->cmdOK.Height(), 630);
  EXPECT_EQ(form->picAbout.Width(), 3870);
  EXPECT_EQ(form->picAddress.Width(), 3870);
  // 1134 twips are 75.6 pixels: the panels take 76.
  EXPECT_EQ(form->picAbout.pixelRect().height, 76);
  EXPECT_EQ(form->picAddress.pixelRect().height, 76);
  EXPECT_EQ(form->Width(), 4680);
  EXPECT_EQ(form->pixelRect(), (PixelRect{164, 45, 312, 389}))
      << "5838 x 15 twips is 389.2 pixels, centred on 640 x 480";

  // Twenty pixels above the title panel, ten between the parts, twenty below OK
  // (give or take the pixel the rounding moves).
  const PixelRect title = at(form->picAbout), logo = at(form->imgLogo), info = at(form->picAddress),
                  ok = at(form->cmdOK);
  EXPECT_EQ(title.y, 20);
  EXPECT_NEAR(logo.y - (title.y + title.height), 10, 1);
  EXPECT_NEAR(info.y - (logo.y + logo.height), 10, 1);
  EXPECT_NEAR(ok.y - (info.y + info.height), 10, 1);
  EXPECT_NEAR(form->pixelRect().height - (ok.y + ok.height), 20, 1);
  for (const PixelRect& r : {title, logo, info, ok})
    EXPECT_NEAR(2 * r.x + r.width, form->pixelRect().width, 2) << "centred across";
  EXPECT_EQ(logo.width, 260);
  EXPECT_EQ(logo.height, 126);

  // The icon 10 pixels into the title panel; the lines centred in theirs.
  EXPECT_EQ(form->imgIcon.pixelRect(), (PixelRect{10, 10, 32, 32}));
  const PixelRect label = form->lblAddress.pixelRect();
  const int innerWidth = info.width - 2 * form->picAddress.clientInsetPixels();
  const int innerHeight = info.height - 2 * form->picAddress.clientInsetPixels();
  EXPECT_NEAR(2 * label.x + label.width, innerWidth, 1);
  EXPECT_NEAR(2 * label.y + label.height, innerHeight, 1);
  EXPECT_LE(label.width, innerWidth) << "every line fits the panel";
  EXPECT_LE(label.height, innerHeight);
}

TEST_F(AboutFixture, InformationPanelNamesTheRealSettingsFile) {
  open();
  const std::string& text = form->lblAddress.Caption();
  EXPECT_NE(text.find("Version 0.1.0"), std::string::npos) << text;
  EXPECT_NE(text.find("Free software; see the README"), std::string::npos);
  // The test's own CONTROL.INI folder is too long for the panel: its middle goes.
  const std::string path = hp.platform.profile().pathOf("CONTROL.INI").string();
  const auto lines = platform::SplitLines(text);
  ASSERT_EQ(lines.size(), 4u);
  const std::string_view last = lines[3];
  EXPECT_EQ(last.substr(0, 10), "Settings: ");
  EXPECT_EQ(last.substr(last.size() - 11), "CONTROL.INI");
  const std::string shown(last.substr(10));
  const std::size_t dots = shown.find("...");
  // The test does not fix how long the folder's path is, so both outcomes are accepted: the full
  // path, or its start and end joined by three dots.
  if (dots == std::string::npos) {
    EXPECT_EQ(shown, path);
  } else {
    EXPECT_EQ(path.substr(0, dots), shown.substr(0, dots)) << "the start of the folder is kept";
    // The tail is what follows the dots. With 40 characters shown and the dots at 15, the last 40
    // - 15 - 3 = 22 must equal the last 22 of the real path.
    EXPECT_EQ(path.substr(path.size() - (shown.size() - dots - 3)), shown.substr(dots + 3));
  }
}

TEST_F(AboutFixture, TilesRepeatTheTopLeftHundredPixelsPastEveryEdge) {
  open();
  // The form's own surface does not contain its controls, so the cells beneath the panels, the
  // logo and the button are compared as well.
  const platform::IndexedSurface& image = form->drawingSurface();
  ASSERT_EQ(image.width(), 312);
  ASSERT_EQ(image.height(), 389);
  // Everything but the frame (7 pixels in from the edge) and the one-pixel
  // rings round the two panels shows the background, repeated every 100 pixels.
  auto onRing = [&](const PixelRect& r, int x, int y) {
    // The ring lies just outside the rectangle, in columns r.x - 1 and r.x + r.width and the
    // matching rows. Cells within the rectangle do not count as ring.
    const bool inX = x >= r.x - 1 && x <= r.x + r.width, inY = y >= r.y - 1 && y <= r.y + r.height;
    return inX && inY && (x == r.x - 1 || x == r.x + r.width || y == r.y - 1 || y == r.y + r.height);
  };
  const PixelRect title = at(form->picAbout), info = at(form->picAddress);
  int wrong = 0, checked = 0, beyond300 = 0;
  for (int y = 7; y < image.height() - 7; ++y)
    for (int x = 7; x < image.width() - 7; ++x) {
      if (onRing(title, x, y) || onRing(info, x, y)) continue;
      ++checked;
      // Tiles start at 0, 100, 200 and 300. On a form 312 wide, the last column of tiles leaves
      // just x = 300 to 304 inside the frame margin, so this count proves that the narrow strip
      // was reached.
      if (x >= 300 && y >= 300) ++beyond300;
      if (image.at(x, y) != pictures.background.at(x % 100, y % 100)) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "of " << checked;
  EXPECT_GT(beyond300, 0) << "the last row and column of tiles were checked";
  // The background's cells from 100 to 127 never show.
  EXPECT_NE(image.at(110, 50), pictures.background.at(110, 50));
}

// The canvas begins inside the border, but the title's x is worked out from the outer width. With
// 258 outside and a border of 2, a text 80 wide starts at 89 and not at 87.
TEST_F(AboutFixture, TitleIsCentredOnThePanelsOuterWidth) {
  open();
  platform::PictureBox& panel = form->picAbout;
  const platform::Font& font = panel.font();
  const int textWidth = font.textWidth("Auralith");
  const int outer = panel.pixelRect().width, border = panel.clientInsetPixels();
  ASSERT_EQ(border, 2);
  const int inner = outer - 2 * border;
  // Draw the title where it should be on a blank panel and compare the red.
  auto rendered = [&](int x) {
    platform::IndexedSurface s(inner, panel.pixelRect().height - 2 * border);
    s.fill(FixedColour(7));
    font.draw(s, x, font.height() / 2, "Auralith", FixedColour(4));
    return s;
  };
  // Comparing red alone keeps the icon and the background out of the result. A red cell missing on
  // either side fails the match, and the minimum of more than 20 stops two surfaces without red
  // from passing as equal.
  auto redMatches = [&](const platform::IndexedSurface& want) {
    const platform::IndexedSurface& got = *panel.canvas();
    int redPixels = 0;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x) {
        const bool a = want.at(x, y) == FixedColour(4), b = got.at(x, y) == FixedColour(4);
        if (a != b) return false;
        redPixels += a;
      }
    return redPixels > 20;
  };
  EXPECT_TRUE(redMatches(rendered((outer - textWidth) / 2))) << "centred on the outer width";
  EXPECT_FALSE(redMatches(rendered((inner - textWidth) / 2))) << "one border width right of the inner centre";
}

TEST_F(AboutFixture, FrameAndPanelRingsAreDrawnOnceAndStay) {
  open();
  form->Show(false);
  app.DoEvents();
  auto cell = [&](int x, int y) { return form->window().cells.at(x, y); };
  // Row 200 runs below the title panel and through the logo, which starts at x = 26, so the cells
  // near both edges belong to the frame.
  const int w = form->pixelRect().width, midY = 200;
  EXPECT_EQ(cell(0, midY), FixedColour(0)) << "black outline";
  EXPECT_EQ(cell(1, midY), FixedColour(15)) << "raised band";
  EXPECT_EQ(cell(w - 2, midY), FixedColour(8));
  // The sunken band swaps the raised band's colours: dark on the left and light on the right.
  EXPECT_EQ(cell(5, midY), FixedColour(8)) << "sunken band";
  EXPECT_EQ(cell(w - 6, midY), FixedColour(15));
  const PixelRect title = at(form->picAbout);
  EXPECT_EQ(cell(title.x - 1, title.y + 10), FixedColour(15)) << "raised ring round the title panel";
  EXPECT_EQ(cell(title.x + title.width, title.y + 10), FixedColour(8));
  EXPECT_EQ(cell(title.x + 2 + 10 + 5, title.y + 2 + 10 + 5), FixedColour(14)) << "the program icon";

  // Another window over it and gone again: no repaint is needed for the frame.
  platform::Form cover(app);
  // Without a border and at 9600 x 7200 twips, this window covers the whole screen, and so the
  // whole about box.
  cover.SetBorderStyle(platform::BorderStyle::None);
  cover.Move(0, 0, 640 * 15, 480 * 15);
  cover.Show(false);
  app.DoEvents();
  cover.Hide();
  app.DoEvents();
  EXPECT_EQ(cell(1, midY), FixedColour(15));
  EXPECT_EQ(cell(5, midY), FixedColour(8));
  EXPECT_EQ(cell(title.x - 1, title.y + 10), FixedColour(15));
}

TEST_F(AboutFixture, OkClosesTheModalBox) {
  open();
  const PixelRect ok = form->absoluteRect(form->cmdOK);
  // absoluteRect counts from the form's corner while mouse events use screen positions, so the
  // form's own position is added: 164 + 91 + 65 = 320 across.
  const int x = form->pixelRect().x + ok.x + ok.width / 2, y = form->pixelRect().y + ok.y + ok.height / 2;
  InputEvent down;
  down.kind = InputEvent::Kind::MouseDown;
  down.x = x;
  down.y = y;
  InputEvent up = down;
  up.kind = InputEvent::Kind::MouseUp;
  // Queued before Show(true), because that call runs the event loop itself.
  hp.backend.schedule(300'000, down);
  hp.backend.schedule(310'000, up);
  form->Show(true);
  EXPECT_FALSE(form->loaded());
  EXPECT_FALSE(form->visible());
  // The clock shows that the box was still waiting when the button was released.
  EXPECT_GE(hp.backend.nowMicros(), 310'000);
}

TEST_F(AboutFixture, EnterAndSpacePressOkEscDoesNothing) {
  struct Case {
    int key;
    bool closes;
  };
  for (const Case c : {Case{13, true}, Case{32, true}, Case{27, false}, Case{'x', false}}) {
    SCOPED_TRACE(c.key);
    open();
    const std::int64_t t = hp.backend.nowMicros();
    InputEvent key;
    key.kind = InputEvent::Kind::KeyChar;
    key.charCode = c.key;
    hp.backend.schedule(t + 100'000, key);
    // Whatever the key did, a click on OK a second later ends the run.
    const PixelRect ok = form->absoluteRect(form->cmdOK);
    InputEvent down;
    down.kind = InputEvent::Kind::MouseDown;
    down.x = form->pixelRect().x + ok.x + ok.width / 2;
    down.y = form->pixelRect().y + ok.y + ok.height / 2;
    InputEvent up = down;
    up.kind = InputEvent::Kind::MouseUp;
    hp.backend.schedule(t + 1'100'000, down);
    hp.backend.schedule(t + 1'110'000, up);
    form->Show(true);
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(hp.backend.nowMicros() < t + 1'100'000, c.closes);
    // Let the unused click go before the next case.
    hp.backend.sleepMicros(1'200'000);
    app.DoEvents();
  }
}

TEST_F(AboutFixture, EnterClosesItThroughShowAbout) {
  // open() is not called here: ShowAbout makes its own form, so the test has to look for it among
  // the display's windows.
  InputEvent enter;
  enter.kind = InputEvent::Kind::KeyChar;
  enter.charCode = 13;
  hp.backend.schedule(200'000, enter);
  bool seen = false;
  hp.backend.setFrameObserver([&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t) {
    if (testing::FindForm<AboutForm>(hp.platform, true) != nullptr) seen = true;
  });
  ShowAbout(app, pictures, "Auralith");
  EXPECT_TRUE(seen) << "the box was on the screen";
  EXPECT_GE(hp.backend.nowMicros(), 200'000);
  // This search includes hidden windows, so null means that the window was removed and not merely
  // hidden.
  EXPECT_EQ(testing::FindForm<AboutForm>(hp.platform), nullptr) << "and is gone once closed";
}

}  // namespace
}  // namespace auralith::dialogs

namespace auralith::dialogs {
namespace {

// The setup dialog's About button opens the box over it; OK brings the dialog back.
TEST(AboutFromTheSetupDialog, OpensModallyAndReturns) {
  platform::HeadlessBackend::Options o;
  o.width = 640;
  o.height = 480;
  // No event in this test closes the setup dialog itself, so the run relies on this stop time to
  // end.
  o.stopAtMicros = 2'000'000;
  testing::HeadlessPlatform hp(o);
  bool clickedAbout = false, pressedOk = false;
  int aboutFrames = 0, dialogFramesAfterAbout = 0;
  std::string title;
  hp.backend.setFrameObserver([&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
    AboutForm* about = testing::FindForm<AboutForm>(hp.platform, true);
    setup::SetupForm* dialog = testing::FindForm<setup::SetupForm>(hp.platform, true);
    // Queues a press and a release at the control's centre, 100 and 110 ms after the current
    // frame. Starting from t keeps both ahead of the clock.
    auto click = [&](platform::Form& f, platform::Control& c) {
      const PixelRect r = f.absoluteRect(c);
      InputEvent e;
      e.kind = InputEvent::Kind::MouseDown;
      e.x = f.pixelRect().x + r.x + r.width / 2;
      e.y = f.pixelRect().y + r.y + r.height / 2;
      hp.backend.schedule(t + 100'000, e);
      e.kind = InputEvent::Kind::MouseUp;
      hp.backend.schedule(t + 110'000, e);
    };
    // The about box is looked for first because the dialog can still be visible beneath it. The
    // other branch therefore counts frames without the box.
    if (about != nullptr) {
      ++aboutFrames;
      title = about->Caption();
      // The observer runs again on later frames, so the flag keeps OK from being clicked more than
      // once.
      if (!pressedOk) click(*about, about->cmdOK);
      pressedOk = true;
    } else if (dialog != nullptr) {
      if (!clickedAbout) click(*dialog, dialog->cmdAbout);
      if (pressedOk) ++dialogFramesAfterAbout;
      clickedAbout = true;
    }
  });
  EXPECT_EQ(app::run(hp.platform, "/c"), 0);
  EXPECT_GT(aboutFrames, 0) << "the about box showed";
  EXPECT_EQ(title, "About Auralith");
  EXPECT_GT(dialogFramesAfterAbout, 0) << "the setup dialog was back after OK";
}

}  // namespace
}  // namespace auralith::dialogs
