#include "dialogs/colour_notice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/run.h"
#include "app/startup.h"
#include "dialogs/dialog_support.h"
#include "modules/numeric.h"
#include "platform/fonts/text_layout.h"
#include "platform/toolkit/application.h"
#include "settings/settings.h"
#include "setup/setup_form.h"
#include "support/headless_fixture.h"

namespace auralith::dialogs {
namespace {

using platform::FixedColour;
using platform::InputEvent;
using platform::PixelRect;

// The default of 16 bits gives 65536 colours, so the notice is due; 8 bits give 256. Seconds
// become microseconds, 1.5 turning into 1'500'000, and a negative stop time is passed on as -1.
platform::HeadlessBackend::Options Screen(int width, int height, int bitsPerPixel = 16, double stopSeconds = -1) {
  platform::HeadlessBackend::Options o;
  o.width = width;
  o.height = height;
  o.bitsPerPixel = bitsPerPixel;
  o.stopAtMicros = stopSeconds < 0 ? -1 : static_cast<std::int64_t>(stopSeconds * 1e6);
  return o;
}

InputEvent Enter() {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyChar;
  e.charCode = 13;
  return e;
}

TEST(ColourNoticeText, LineFeedsCapitalTitleAndTheCountInDigits) {
  EXPECT_EQ(ColourNoticeText("Auralith", 65536),
            "\nRemember: Video must be in 256-Color Mode for AURALITH screensavers to display properly.\n"
            "\nVideo is currently in 65536-Color Mode.\n");
  // The counts run from a small one to the largest signed 32-bit value, which must come out as
  // bare digits without separators.
  for (long count : {16L, 16777216L, 2147483647L}) {
    const std::string text = ColourNoticeText("Auralith", count);
    EXPECT_NE(text.find("currently in " + std::to_string(count) + "-Color Mode.\n"), std::string::npos) << text;
  }
}

struct NoticeFixture : ::testing::Test {
  // May be called repeatedly within one test. The old form and application go before the platform
  // they were built on is replaced.
  void open(int width, int height) {
    form.reset();
    app.reset();
    hp = std::make_unique<testing::HeadlessPlatform>(Screen(width, height));
    app = std::make_unique<platform::Application>(hp->platform, "/c", false);
    form = std::make_unique<ColourNoticeForm>(*app, "Auralith", 65536);
    form->Load();
  }
  ~NoticeFixture() override {
    form.reset();
    app.reset();
  }
  std::unique_ptr<testing::HeadlessPlatform> hp;
  std::unique_ptr<platform::Application> app;
  std::unique_ptr<ColourNoticeForm> form;
};

TEST_F(NoticeFixture, HalfTheScreenCentredWithTheButtonAnEighthHigh) {
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{640, 480}, Case{1024, 768}, Case{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    open(c.w, c.h);
    const int SW = c.w * 15, SH = c.h * 15, W = SW / 2, H = SH / 2;
    EXPECT_EQ(form->Width(), W);
    EXPECT_EQ(form->Height(), H);
    EXPECT_EQ(form->Left(), (SW - W) / 2);
    EXPECT_EQ(form->Top(), (SH - H) / 2);
    // Within half a pixel of the twips, as the controls sit on whole pixels.
    EXPECT_EQ(form->cmdOK.Width(), W / 2);
    EXPECT_NEAR(form->cmdOK.Height(), H / 8, 7);
    EXPECT_NEAR(form->cmdOK.Left(), (W - W / 2) / 2, 7);
    EXPECT_NEAR(form->cmdOK.Top(), H - 2 * (H / 8), 7);

    // The label keeps its width and grows to hold every wrapped line.
    EXPECT_EQ(form->Label1.Width(), 3075);
    const platform::Font& font = form->Label1.font();
    const auto lines = platform::wrapLines(font, form->Label1.Caption(), form->Label1.pixelRect().width);
    EXPECT_GE(lines.size(), 6u) << "a blank line, the wrapped sentence, a blank line, the count, a blank line";
    EXPECT_EQ(form->Label1.pixelRect().height, static_cast<int>(lines.size()) * font.height());
    EXPECT_NEAR(form->Label1.Left(), (W - 3075) / 2, 7);
    EXPECT_NEAR(form->Label1.Top(), 0.4 * (H - form->Label1.Height()), 8);
  }
}

TEST_F(NoticeFixture, BevelsComeWithTheRepaint) {
  open(1024, 768);
  form->Show(false);
  // Composing alone does not run the paint handler, so the bevels must still be missing until
  // DoEvents delivers the repaint.
  form->compose();
  const PixelRect label = form->Label1.pixelRect();
  auto cell = [&](int x, int y) { return form->window().cells.at(x, y); };
  // The label's middle row crosses the outer frame and the label's ring, so one row is enough for
  // both.
  const int midY = label.y + label.height / 2;
  EXPECT_EQ(cell(1, midY), FixedColour(7)) << "nothing drawn before the repaint";
  app->DoEvents();
  EXPECT_EQ(cell(0, midY), FixedColour(0)) << "black outline";
  EXPECT_EQ(cell(1, midY), FixedColour(15)) << "raised band";
  EXPECT_EQ(cell(5, midY), FixedColour(8)) << "sunken band";
  EXPECT_EQ(cell(label.x - 1, midY), FixedColour(15)) << "raised ring round the label";
  EXPECT_EQ(cell(label.x + label.width, midY), FixedColour(8));
  EXPECT_EQ(cell(label.x - 2, midY), FixedColour(7)) << "one ring only";
}

// ---------------------------------------------------------------- through the whole program

// Which of the two windows showed in each refresh.
struct Sightings {
  int noticeFrames = 0, setupFrames = 0, bothFrames = 0;
  // -1 means never seen. firstSetup keeps the first time, while lastNotice is overwritten on each
  // frame that shows the notice.
  std::int64_t lastNotice = -1, firstSetup = -1;
  std::string noticeText;
  int timerEntriesWithNotice = 0;
};

void Watch(testing::HeadlessPlatform& hp, Sightings& s, const app::ScrSaveForm* const* saver = nullptr) {
  hp.backend.setFrameObserver(
      [&hp, &s, saver](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
        ColourNoticeForm* notice = testing::FindForm<ColourNoticeForm>(hp.platform, true);
        setup::SetupForm* dialog = testing::FindForm<setup::SetupForm>(hp.platform, true);
        if (notice != nullptr) {
          ++s.noticeFrames;
          s.lastNotice = t;
          s.noticeText = notice->Label1.Caption();
          if (saver != nullptr && *saver != nullptr) s.timerEntriesWithNotice = (*saver)->timerEntries();
        }
        if (dialog != nullptr) {
          ++s.setupFrames;
          if (s.firstSetup < 0) s.firstSetup = t;
        }
        if (notice != nullptr && dialog != nullptr) ++s.bothFrames;
      });
}

TEST(ColourNoticeInSetupMode, ModalAndTheDialogShowsOnlyAfterItIsClosed) {
  testing::HeadlessPlatform hp(Screen(800, 600, 16, 1.5));
  hp.backend.schedule(400'000, Enter());
  Sightings s;
  Watch(hp, s);
  EXPECT_EQ(app::run(hp.platform, "/c"), 0);
  EXPECT_GT(s.noticeFrames, 0);
  EXPECT_NE(s.noticeText.find("Video is currently in 65536-Color Mode."), std::string::npos) << s.noticeText;
  EXPECT_GT(s.setupFrames, 0) << "the dialog came up afterwards";
  EXPECT_EQ(s.bothFrames, 0);
  EXPECT_GE(s.firstSetup, 400'000) << "not before the notice was closed";
  // The two times must not even be equal: the last frame with the notice comes before the first
  // with the dialog.
  EXPECT_LT(s.lastNotice, s.firstSetup);
}

TEST(ColourNoticeInSetupMode, SetupFormWaitsInsideItsLoad) {
  // The same through the dialog itself: its load returns only once OK closed the notice.
  testing::HeadlessPlatform hp(Screen(800, 600, 16));
  platform::Application app(hp.platform, "/c", false);
  ColourNotice notice(app, "Auralith");
  std::int64_t checkReturnedAt = -1;
  bool dialogVisibleDuringCheck = true;
  bool noticeClosedWhenCheckReturned = false;
  setup::SetupForm* dialog = nullptr;
  setup::SetupHooks hooks;
  hooks.checkColourDepth = [&](platform::Hdc dc) {
    long count = 0;
    // The count is handed over as a function, so it is read when the notice asks for it and not
    // while it is still 0 here.
    app::CheckColourDepth(hp.platform.gdi(), dc, app.Command(), count, notice.Hook([&] { return count; }));
    checkReturnedAt = hp.backend.nowMicros();
    dialogVisibleDuringCheck = dialog->visible();
    // The owner keeps its form after closing, so a closed notice is one that exists but is no
    // longer loaded.
    noticeClosedWhenCheckReturned = notice.form() != nullptr && !notice.form()->loaded();
  };
  setup::OptionPictures pictures;
  for (auto* set : {pictures.imgButn.data(), pictures.imgDiamondButn.data()})
    for (int i = 0; i < 2; ++i) set[i] = platform::Picture(32, 32);
  for (auto& p : pictures.img4Butn) p = platform::Picture(32, 32);
  setup::SetupForm form(app, pictures, hooks);
  // Must be set before Show, because the hook runs during loading and reads the dialog through
  // this pointer.
  dialog = &form;
  hp.backend.schedule(250'000, Enter());
  // Show(false) is modeless, yet it returns only after the Enter at 250 ms, because the modal
  // notice runs its own loop inside the form's load.
  form.Show(false);
  EXPECT_GE(checkReturnedAt, 250'000);
  EXPECT_FALSE(dialogVisibleDuringCheck);
  EXPECT_TRUE(noticeClosedWhenCheckReturned);
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(notice.timesShown(), 1);
}

TEST(ColourNoticeInSaverMode, ModelessTheSaverRunsOnAndItGoesWithTheSaver) {
  testing::HeadlessPlatform hp(Screen(640, 480, 16, 3.0));
  Sightings s;
  const app::ScrSaveForm* saver = nullptr;
  Watch(hp, s, &saver);
  app::RunOptions options;
  // Hands the observer the saver window as soon as the program reports it; until then the timer
  // count is skipped.
  options.onSaverWindow = [&](app::ScrSaveForm& w) { saver = &w; };
  EXPECT_EQ(app::run(hp.platform, "/s", options), 0);
  EXPECT_GT(s.noticeFrames, 30) << "the saver kept drawing with the notice open";
  EXPECT_NE(s.noticeText.find("Video is currently in 65536-Color Mode."), std::string::npos) << s.noticeText;
  EXPECT_GT(s.timerEntriesWithNotice, 0) << "the saver's module started with the notice open";
  // No key is sent, so the notice should last almost to the stop at three seconds.
  EXPECT_GE(s.lastNotice, 2'900'000) << "open until the saver ended";
  EXPECT_TRUE(hp.platform.display().windows().empty()) << "and its window went with the program";
}

TEST(ColourNoticeAt256Colours, NeverShownInEitherMode) {
  for (const char* line : {"/s", "/c"}) {
    SCOPED_TRACE(line);
    testing::HeadlessPlatform hp(Screen(640, 480, 8, 1.0));
    Sightings s;
    Watch(hp, s);
    EXPECT_EQ(app::run(hp.platform, line), 0);
    EXPECT_EQ(s.noticeFrames, 0);
    if (std::string(line) == "/c") {
      EXPECT_GT(s.setupFrames, 0) << "the dialog came up at once";
      EXPECT_LT(s.firstSetup, 100'000);
    }
  }
}

TEST(ColourNoticeOwner, ModelessReturnsAtOnceAndASecondShowRaisesTheOpenOne) {
  testing::HeadlessPlatform hp(Screen(640, 480));
  platform::Application app(hp.platform, "/s", false);
  ColourNotice notice(app, "Auralith");
  notice.Show(32768, false);
  // The clock advances only while a loop runs, so zero proves that Show returned without waiting.
  EXPECT_EQ(hp.backend.nowMicros(), 0) << "no loop ran";
  ColourNoticeForm* first = notice.form();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->visible());
  notice.Show(32768, false);
  EXPECT_EQ(notice.form(), first) << "still the one notice";
  // Pressing OK unloads the notice, so the next Show has to bring up a loaded one with the new
  // count.
  first->cmdOK.press();
  EXPECT_FALSE(first->loaded());
  EXPECT_FALSE(first->visible());
  notice.Show(65536, false);
  ASSERT_NE(notice.form(), nullptr);
  EXPECT_NE(notice.form()->Label1.Caption().find("65536"), std::string::npos);
  // The second call counts too, although it only raised the notice that was already open.
  EXPECT_EQ(notice.timesShown(), 3);
}

}  // namespace
}  // namespace auralith::dialogs
