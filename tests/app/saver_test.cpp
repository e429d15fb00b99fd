#include <gtest/gtest.h>

#include "app/run.h"
#include "app/startup.h"
#include "support/saver_run.h"

namespace auralith {
namespace {

using testing::Button;
using testing::Key;
using testing::Move;
using testing::SaverRun;

// The stop time is the upper limit of a run: a saver that nothing else ends stops there, so a test
// that expects an earlier end fails instead of hanging.
platform::HeadlessBackend::Options StopAt(double seconds, int w = 64, int h = 48) {
  platform::HeadlessBackend::Options o;
  o.width = w;
  o.height = h;
  o.stopAtMicros = static_cast<std::int64_t>(seconds * 1e6);
  return o;
}

TEST(StartUp, SlashCAnywhereMeansSetup) {
  struct Case {
    const char* line;
    bool setup;
  };
  for (const Case c : {Case{"/c", true}, Case{"/config", true}, Case{"x /c:1234", true}, Case{"/s", false},
                       Case{"/C", false}, Case{"-c", false}, Case{"", false}, Case{"/p 123", false}}) {
    EXPECT_EQ(app::IsConfigurationMode(c.line), c.setup) << '"' << c.line << '"';
  }
}

TEST(StartUp, SetupModeShowsTheDialogAndNothingElse) {
  for (const char* line : {"/c", "/config"}) {
    SaverRun r(StopAt(1));
    // Stored only so that the later check means something: SaverModule() must still be 0, which
    // shows that the 3 was not read.
    r.setKey("SaverModule", "3");
    int dialogs = 0;
    app::SaverHooks hooks;
    hooks.showSetupDialog = [&] { ++dialogs; };
    EXPECT_EQ(r.run(line, false, hooks), 0);
    EXPECT_EQ(dialogs, 1) << line;
    EXPECT_FALSE(r.saver->visible());
    EXPECT_FALSE(r.saver->Timer1().Enabled());
    EXPECT_EQ(r.saver->SaverModule(), 0) << "no settings read in setup mode";
    EXPECT_EQ(r.saver->metalPalette().PaletteHandle(), platform::kNoObject);
  }
}

// The check for a running copy comes before the choice of mode, so the setup dialog does not open
// either and the run ends at time 0.
TEST(StartUp, ASecondCopyEndsAtOnceInEitherMode) {
  for (const char* line : {"/s", "/c"}) {
    SaverRun r(StopAt(5));
    int dialogs = 0;
    app::SaverHooks hooks;
    hooks.showSetupDialog = [&] { ++dialogs; };
    EXPECT_EQ(r.run(line, /*previousInstance=*/true, hooks), 0);
    EXPECT_EQ(r.endedAtMicros, 0);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(r.saver->visible());
    EXPECT_EQ(r.hp.platform.display().windows().topmostVisible(), nullptr) << "no window shows";
    EXPECT_TRUE(r.hp.backend.cursorVisible());
  }
}

TEST(SaverWindow, AnythingButSlashCRunsTheSaverOverTheWholeScreen) {
  for (const char* line : {"/s", "/C", "-c", ""}) {
    SaverRun r(StopAt(0.5, 80, 60));
    r.setKey("SaverModule", "13");  // nothing drawn: only the window's own behaviour
    EXPECT_EQ(r.run(line), 0);
    EXPECT_TRUE(r.saver->visible()) << line;
    const platform::ScreenWindow* top = r.hp.platform.display().windows().topmostVisible();
    ASSERT_NE(top, nullptr) << line;
    // The owner is a plain address, so the saver has to be turned into a Form pointer first; the
    // address of the derived object need not be the same.
    EXPECT_EQ(top->owner, static_cast<void*>(static_cast<platform::Form*>(r.saver.get())))
        << line << ": the saver is the window on top";
    EXPECT_TRUE(top->nativeResolution) << line;
    EXPECT_EQ(r.saver->pixelRect(), (platform::PixelRect{0, 0, 80, 60}));
    EXPECT_EQ(r.saver->values().MaxX, 79);
    EXPECT_EQ(r.saver->values().MaxY, 59);
    // The largest coordinates are 79 and 59, and the centre is half of each, rounded down from
    // 39.5 and 29.5.
    EXPECT_EQ(r.saver->values().CenterX, 39);
    EXPECT_EQ(r.saver->values().CenterY, 29);
    EXPECT_TRUE(r.saver->Timer1().Interval() == 55);
  }
}

TEST(SaverWindow, DefaultsAndSpeedTable) {
  struct Case {
    const char* speed;
    int delay;
  };
  for (const Case c :
       {Case{nullptr, 10000}, Case{"0", 32000}, Case{"2", 3000}, Case{"3", 0}, Case{"7", 0}, Case{"-1", 0}}) {
    SaverRun r(StopAt(0.2));
    r.setKey("SaverModule", "13");
    if (c.speed != nullptr) r.setKey("SaverSpeed", c.speed);
    r.run("/s");
    EXPECT_EQ(r.saver->values().DelayCount, c.delay) << (c.speed ? c.speed : "missing");
  }
  SaverRun empty(StopAt(0.2));
  empty.run("/s");
  EXPECT_EQ(empty.saver->SaverModule(), 0);
  EXPECT_EQ(empty.saver->SaverMetals(), 7);
  EXPECT_EQ(empty.saver->SaverSpeed(), 1);
}

// How long the saver ran for a given input script (stops at 3 s otherwise).
std::int64_t EndTime(const std::vector<std::pair<double, platform::InputEvent>>& script) {
  SaverRun r(StopAt(3));
  r.setKey("SaverModule", "13");
  for (const auto& [at, e] : script) r.hp.backend.schedule(static_cast<std::int64_t>(at * 1e6), e);
  r.run("/s");
  return r.endedAtMicros;
}

TEST(SaverWindow, WhichInputEndsIt) {
  const std::int64_t never = 3'000'000;
  // Input before the first tick (55 ms) is ignored.
  EXPECT_EQ(EndTime({{0.010, Move(1, 1)},
                     {0.020, Move(2, 2)},
                     {0.030, Button(true)},
                     {0.031, Button(false)},
                     {0.040, Key('a')}}),
            never);
  // One movement does not end it; the second does.
  EXPECT_EQ(EndTime({{0.5, Move(1, 1)}}), never);
  EXPECT_EQ(EndTime({{0.5, Move(1, 1)}, {0.7, Move(1, 1)}}), 700'000);
  // A click, a character key, Esc; not shift or an arrow.
  EXPECT_EQ(EndTime({{0.5, Button(true)}, {0.6, Button(false)}}), 600'000);
  EXPECT_EQ(EndTime({{0.5, Key('x')}}), 500'000);
  EXPECT_EQ(EndTime({{0.5, Key(27)}}), 500'000);
  EXPECT_EQ(EndTime({{0.5, Key(0)}, {0.6, Key(0)}}), never);
}

TEST(SaverWindow, TeardownRestoresPointerAndDesktopSaver) {
  SaverRun r(StopAt(3));
  r.setKey("SaverModule", "3");
  r.setKey("SaverSpeed", "3");
  r.hp.backend.setDesktopScreenSaverEnabled(false);  // even when it was off before
  bool hiddenWhileRunning = false;
  bool desktopSaverOffWhileRunning = false;
  r.hp.backend.schedule(400'000, Move(3, 3));
  r.hp.backend.setFrameObserver(
      [&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
        if (t > 300'000 && t < 400'000) {
          hiddenWhileRunning = !r.hp.backend.cursorVisible();
          desktopSaverOffWhileRunning = !r.hp.backend.desktopScreenSaverEnabled();
        }
      });
  r.hp.backend.schedule(500'000, Move(4, 4));
  r.run("/s");
  EXPECT_EQ(r.endedAtMicros, 500'000);
  EXPECT_TRUE(hiddenWhileRunning);
  EXPECT_TRUE(desktopSaverOffWhileRunning);
  EXPECT_TRUE(r.hp.backend.cursorVisible());
  EXPECT_EQ(r.app->cursorCount(), 0);
  EXPECT_TRUE(r.hp.backend.desktopScreenSaverEnabled());
  EXPECT_EQ(r.hp.platform.gdi().liveObjectCount(), 0u) << "palette and pens all deleted";
}

TEST(SaverWindow, StopRequestTearsDownLikeInput) {
  SaverRun r(StopAt(0.8));  // the headless stop is the same event SIGTERM gives
  r.setKey("SaverModule", "3");
  EXPECT_EQ(r.run("/s"), 0);
  EXPECT_TRUE(r.hp.backend.cursorVisible());
  EXPECT_TRUE(r.hp.backend.desktopScreenSaverEnabled());
  EXPECT_EQ(r.hp.platform.gdi().liveObjectCount(), 0u);
}

// The pointer shows while the count is 0 or more, so -1 is the highest hidden value. The starts at
// -5, 0 and 3 make the call work in both directions, and -1 checks that it then changes nothing.
TEST(SaverWindow, HideMousePointerAlwaysEndsAtMinusOne) {
  SaverRun r(StopAt(0.1));
  r.setKey("SaverModule", "13");
  r.run("/s");
  for (int start : {-5, -1, 0, 3}) {
    while (r.app->cursorCount() > start) r.app->ShowCursor(false);
    while (r.app->cursorCount() < start) r.app->ShowCursor(true);
    r.saver->HideMousePointer();
    EXPECT_EQ(r.app->cursorCount(), -1) << start;
    EXPECT_FALSE(r.hp.backend.cursorVisible());
  }
}

TEST(SaverWindow, ProtectionWithoutAPromptKeepsTheSaverUp) {
  // The prompt plugs in through verifyPassword; refusing it keeps the saver running.
  SaverRun r(StopAt(2));
  r.setKey("SaverModule", "13");
  r.setKey("PWProtected", "1");
  r.setKey("Password", "KIC", "ScreenSaver");
  int asked = 0;
  app::SaverHooks hooks;
  hooks.verifyPassword = [&] {
    ++asked;
    return asked >= 2;
  };
  r.hp.backend.schedule(500'000, Key('a'));
  r.hp.backend.schedule(900'000, Key('a'));
  r.run("/s", false, hooks);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(r.endedAtMicros, 900'000);
}

// A prompt that cannot be shown (no font, no window) must not end a protected
// saver: it keeps the screen, and every later ending input (key or click)
// asks again; only the stop request ends it.
TEST(SaverWindow, APromptThatCannotBeShownFailsClosed) {
  SaverRun r;
  testing::HeadlessPlatform& hp = r.hp;
  r.setKey("SaverModule", "3");
  r.setKey("PWProtected", "1");
  r.setKey("Password", "KIC", "ScreenSaver");
  int asked = 0;
  app::RunOptions options;
  options.hooks.verifyPassword = [&]() -> bool {
    ++asked;
    throw std::runtime_error("no sans-serif font file found");
  };
  hp.backend.schedule(500'000, Key('a'));
  hp.backend.schedule(900'000, Button(true));
  hp.backend.schedule(900'000, Button(false));
  hp.backend.schedule(1'200'000, Key('b'));
  platform::InputEvent stop;
  stop.kind = platform::InputEvent::Kind::Terminate;
  hp.backend.schedule(2'000'000, stop);
  EXPECT_EQ(app::run(hp.platform, "/s", options), 0);
  EXPECT_GE(hp.backend.nowMicros(), 2'000'000) << "nothing but the stop request ended it";
  EXPECT_EQ(asked, 3) << "every ending input asks again";
}

TEST(SaverWindow, ProtectionNeedsExactlyOneAndAStoredPassword) {
  struct Case {
    const char* flag;
    const char* password;
    bool asks;
  };
  for (const Case c :
       {Case{"2", "KIC", false}, Case{"1", "", false}, Case{"0", "KIC", false}, Case{"1", "KIC", true}}) {
    SaverRun r(StopAt(2));
    r.setKey("SaverModule", "13");
    r.setKey("PWProtected", c.flag);
    r.setKey("Password", c.password, "ScreenSaver");
    int asked = 0;
    app::SaverHooks hooks;
    hooks.verifyPassword = [&] {
      ++asked;
      return true;
    };
    r.hp.backend.schedule(500'000, Key('a'));
    r.run("/s", false, hooks);
    EXPECT_EQ(asked, c.asks ? 1 : 0) << c.flag << "/" << c.password;
    EXPECT_EQ(r.endedAtMicros, 500'000);
  }
}

TEST(AnimationDriver, OutOfRangeModulesKeepTheScreenBlack) {
  for (const char* module : {"13", "-1", "99999"}) {
    SaverRun r(StopAt(3));
    r.setKey("SaverModule", module);
    r.hp.backend.schedule(1'000'000, Key('q'));
    bool allBlack = true;
    r.hp.backend.setFrameObserver(
        [&](const platform::IndexedSurface& s, const platform::ColourTable& c, std::int64_t) {
          for (std::uint32_t px : platform::HeadlessBackend::Capture(s, c)) allBlack &= px == 0;
        });
    r.run("/s");
    EXPECT_EQ(r.endedAtMicros, 1'000'000) << module;
    EXPECT_TRUE(allBlack) << module;
    EXPECT_GT(r.saver->timerEntries(), 10) << "ticks keep coming, each draws nothing";
  }
}

// Module 12 means a random choice. The start time is the only thing that varies between runs; each
// must give a module from 0 to 11, which then replaces 12 in SaverModule.
TEST(AnimationDriver, RandomIsResolvedOnceForTheWholeRun) {
  for (double seed : {0.0, 1234.5, 40000.25}) {
    platform::HeadlessBackend::Options o = StopAt(0.5);
    o.startSecondsSinceMidnight = seed;
    SaverRun r(o);
    r.setKey("SaverModule", "12");
    r.run("/s");
    EXPECT_GE(r.saver->RandomModule(), 0);
    EXPECT_LE(r.saver->RandomModule(), 11);
    EXPECT_EQ(r.saver->SaverModule(), r.saver->RandomModule());
  }
}

// Module 3 at speed 3 stays inside its first timer tick until the run ends. Two seconds of
// separate ticks would give about 36 entries, so a count of 1 shows that it is not entered again
// while it runs.
TEST(AnimationDriver, AnEndlessModuleIsEnteredOnce) {
  SaverRun r(StopAt(2));
  r.setKey("SaverModule", "3");
  r.setKey("SaverSpeed", "3");
  r.run("/s");
  EXPECT_EQ(r.saver->timerEntries(), 1);
}

}  // namespace
}  // namespace auralith
