// The password prompt guarding the end of the saver, driven through the whole
// saver on the headless backend with scripted keys.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "password/get_password_form.h"
#include "modules/drawing.h"
#include "password/password_rig.h"

namespace auralith {
namespace {

using platform::InputEvent;
using testing::ProtectedSaver;
using testing::Us;

InputEvent Close() {
  InputEvent e;
  e.kind = InputEvent::Kind::CloseRequest;
  return e;
}

// What the screen and the backend looked like at one refresh.
struct Sample {
  std::int64_t t;
  bool cursorVisible;
  const platform::ScreenWindow* grab;
  platform::Cell titleBar;  // a cell inside the prompt's title bar, when it is open
  bool allBlack;
  int timerEntries;
};

void Record(ProtectedSaver& s, std::vector<Sample>& samples) {
  s.headless.setFrameObserver(
      [&s, &samples](const platform::IndexedSurface& screen, const platform::ColourTable&, std::int64_t t) {
        bool black = true;
        for (int y = 0; y < screen.height() && black; ++y)
          for (int x = 0; x < screen.width(); ++x)
            if (screen.at(x, y) != platform::kBlack) {
              black = false;
              break;
            }
        samples.push_back({t, s.headless.cursorVisible(), s.backend.holder, screen.at(200, 181), black,
                           s.saver ? s.saver->timerEntries() : 0});
      });
}

template <typename Pred>
bool AllIn(const std::vector<Sample>& samples, double from, double to, Pred pred) {
  // An interval without a single sample gives false, so a check cannot pass just because nothing
  // was recorded.
  bool any = false;
  for (const Sample& x : samples) {
    // Both bounds are exclusive, which keeps out a refresh at the very moment of a key event.
    if (x.t <= Us(from) || x.t >= Us(to)) continue;
    any = true;
    if (!pred(x)) return false;
  }
  return any;
}

// Neutron Star pushes its palette at every refresh, so every refresh is sampled.
constexpr int kEveryFrame = 3;

TEST(PasswordPrompt, TheRightPasswordInAnotherCaseEndsTheSaver) {
  ProtectedSaver s(3, kEveryFrame);
  s.storePassword("Secret");
  std::vector<Sample> samples;
  Record(s, samples);
  // This key only brings up the prompt. It is not entered as text, or the password typed next
  // would be refused.
  s.key(Us(0.5), 'x');
  s.type(Us(0.6), U"sEcReT");
  s.key(Us(0.7), 13);
  EXPECT_EQ(s.run(), 0);
  // The end comes with the Enter key, not with the stop set for 3 seconds.
  EXPECT_EQ(s.endedAt, Us(0.7));
  EXPECT_EQ(s.answers, std::vector<bool>{true});
  EXPECT_TRUE(s.messages.empty());
  EXPECT_TRUE(s.headless.cursorVisible()) << "teardown shows the pointer";
  EXPECT_EQ(s.app->cursorCount(), 0);
  EXPECT_EQ(s.backend.holder, nullptr) << "the input is given back at the end";
  EXPECT_TRUE(AllIn(samples, 0.1, 0.5, [](const Sample& x) { return !x.cursorVisible; }));
  EXPECT_TRUE(AllIn(samples, 0.51, 0.7, [](const Sample& x) { return x.cursorVisible; }))
      << "the pointer shows while the prompt is open";
  EXPECT_TRUE(AllIn(samples, 0.51, 0.7, [](const Sample& x) { return x.titleBar == platform::FixedColour(1); }))
      << "the prompt's title bar is on the screen, above the picture";
}

TEST(PasswordPrompt, AWrongPasswordShowsTheMessageOnceAndTheNextPromptStartsEmpty) {
  ProtectedSaver s(3, kEveryFrame);
  s.storePassword("secret");
  std::vector<Sample> samples;
  Record(s, samples);
  s.key(Us(0.5), 'x');
  s.type(Us(0.6), U"wrong");
  s.key(Us(0.7), 13);  // OK: the message opens
  s.key(Us(0.8), 13);  // closes the message, and with it the prompt
  s.key(Us(1.0), 'x');
  s.type(Us(1.1), U"secret");  // would read "wrongsecret" in a reused prompt
  s.key(Us(1.2), 13);
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(s.endedAt, Us(1.2));
  EXPECT_EQ(s.answers, (std::vector<bool>{false, true}));
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_EQ(s.messages[0].text, "Incorrect password;\r\rCheck your screen saver password and try again.");
  EXPECT_EQ(s.messages[0].icon, platform::MessageIcon::Stop);
  EXPECT_EQ(s.messages[0].title, "Auralith");
  EXPECT_TRUE(AllIn(samples, 0.81, 1.0, [](const Sample& x) { return !x.cursorVisible; }))
      << "hidden again once the prompt closed";
}

// Keys typed in one burst behind the Enter that closes the "Incorrect
// password" box belong to the next try: a fresh prompt gets them, and the
// right password among them ends the saver. Before, they went to the closing
// prompt or nowhere, and an Enter among them pressed Ok a second time.
TEST(PasswordPrompt, KeysTypedAsTheMessageClosesGoToAFreshPrompt) {
  struct Case {
    const char* name;
    std::u32string burst;  // typed at once behind the Enter that closes the box
    std::size_t messages;
  };
  const Case cases[] = {
      {"right password", U"secret\r", 1},
      {"wrong again, then right", U"nope\r\rsecret\r", 2},
  };
  for (const Case& c : cases) {
    ProtectedSaver s(3, kEveryFrame);
    s.storePassword("secret");
    s.key(Us(0.5), 'x');
    s.type(Us(0.6), U"wrong");
    s.key(Us(0.7), 13);  // OK: the message opens
    s.key(Us(0.8), 13);  // closes it; the burst follows within the same moment
    for (const char32_t k : c.burst) s.key(Us(0.8), static_cast<int>(k));
    EXPECT_EQ(s.run(), 0) << c.name;
    EXPECT_EQ(s.endedAt, Us(0.8)) << c.name << ": ended by the burst";
    EXPECT_EQ(s.answers, std::vector<bool>{true}) << c.name << ": one check, with fresh prompts inside it";
    EXPECT_EQ(s.messages.size(), c.messages) << c.name;
  }
}

TEST(PasswordPrompt, EscReturnsFalseWithoutAMessageAndThePromptDoesNotKeepItsText) {
  ProtectedSaver s(2);
  s.storePassword("secret");
  s.key(Us(0.5), 'x');
  s.type(Us(0.6), U"sec");
  s.key(Us(0.7), 27);
  s.key(Us(1.0), 'x');
  s.type(Us(1.1), U"ret");
  // If the second prompt still held "sec", the text would now read "secret" and the saver would
  // end here. It reads "ret", so this Enter opens the message and the next one closes it.
  s.key(Us(1.2), 13);
  s.key(Us(1.3), 13);
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(s.endedAt, Us(2)) << "the saver runs on to the stop";
  EXPECT_EQ(s.answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(s.messages.size(), 1u) << "Esc shows nothing; \"ret\" alone is wrong";
}

TEST(PasswordPrompt, TheSaverHoldsTheInputForItsWholeRunAndThePromptWhileItIsOpen) {
  ProtectedSaver s(3, kEveryFrame);
  s.storePassword("secret");
  std::vector<Sample> samples;
  Record(s, samples);
  s.key(Us(0.5), 'x');
  s.key(Us(0.6), 27);
  s.key(Us(1.0), 'x');
  s.type(Us(1.1), U"secret");
  s.key(Us(1.2), 13);
  EXPECT_EQ(s.run(), 0);
  const platform::ScreenWindow* saver = &s.saver->window();
  EXPECT_TRUE(AllIn(samples, 0.0, 0.5, [&](const Sample& x) { return x.grab == saver; }));
  // A null holder would also differ from the saver's window, so it is ruled out separately: some
  // window must hold the input throughout.
  EXPECT_TRUE(AllIn(samples, 0.51, 0.6, [&](const Sample& x) { return x.grab != nullptr && x.grab != saver; }))
      << "the prompt takes keyboard and pointer";
  EXPECT_TRUE(AllIn(samples, 0.61, 1.0, [&](const Sample& x) { return x.grab == saver; }))
      << "and the saver takes them back when it goes on";
  EXPECT_EQ(s.backend.holder, nullptr);
}

TEST(PasswordPrompt, AWindowManagerCloseRequestGoesThroughTheSameCheck) {
  ProtectedSaver s(3);
  s.storePassword("secret");
  // A close request opens the prompt just as a key does. Esc turns it down and the saver carries
  // on, so a second request and the right password are needed to end it.
  s.headless.schedule(Us(0.5), Close());
  s.key(Us(0.6), 27);
  s.headless.schedule(Us(1.0), Close());
  s.type(Us(1.1), U"secret");
  s.key(Us(1.2), 13);
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(s.answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(s.endedAt, Us(1.2));
}

TEST(PasswordPrompt, AStopRequestWhileThePromptIsOpenIsStillAnOrderlyEnd) {
  ProtectedSaver s(0.8);  // the headless stop is what SIGTERM gives
  s.storePassword("secret");
  s.key(Us(0.5), 'x');
  // The stop arrives while the prompt is open with a half-typed password, so the prompt must give
  // way without Enter or Esc.
  s.type(Us(0.6), U"sec");
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(s.endedAt, Us(0.8));
  EXPECT_TRUE(s.answers.empty()) << "the prompt never answered";
  EXPECT_TRUE(s.headless.cursorVisible());
  EXPECT_TRUE(s.headless.desktopScreenSaverEnabled());
  EXPECT_EQ(s.backend.holder, nullptr);
  EXPECT_EQ(s.platform.gdi().liveObjectCount(), 0u);
}

TEST(PasswordPrompt, TypedBytesOfEveryKindAreHandled) {
  struct Case {
    const char* why;
    const char* stored;  // UTF-8
    std::u32string typed;
    bool accepted;
  };
  std::u32string thousand(1000, U'q');
  std::u32string controls = U"secret";
  // Codes 8, 9, 13 and 27 are left out because Backspace, Tab, Enter and Esc act on the prompt and
  // could change the outcome. The rest must be dropped: one of them entered as text would spoil
  // the match.
  for (char32_t c = 1; c < 32; ++c)
    if (c != 8 && c != 9 && c != 13 && c != 27) controls += c;
  // U+0174 has the low byte 0x74, the code of 't', so cutting it to a byte would complete the
  // right password. The thousand-character case keeps "secret" and 14 q's, which does not match.
  const std::vector<Case> cases = {
      {"accented capital for a small letter", "caf\xC3\xA9", U"CAF\u00C9", true},
      {"curly quote", "it\xE2\x80\x99s", U"IT\u2019S", true},
      {"a character outside the set is not its low byte", "secret", U"secre\u0174", false},
      {"control characters type nothing", "secret", controls, true},
      {"a thousand characters: twenty are kept", "secret", U"secret" + thousand, false},
      {"bytes above 127", "\xC3\xBF\xC3\x90", U"\u00FF\u00F0", true},  // y-umlaut has no capital; eth's is Eth
  };
  for (const Case& c : cases) {
    ProtectedSaver s(3);
    s.storePassword(c.stored);
    s.key(Us(0.5), 'x');
    s.type(Us(0.6), c.typed);
    // The wait allows 1000 microseconds for each character, so Enter comes after the last one. The
    // longest case has 1006 characters: Enter follows 1,016,000 microseconds after typing starts,
    // still before the stop at 3 seconds.
    const std::int64_t enter = Us(0.6) + static_cast<std::int64_t>(c.typed.size()) * 1000 + 10'000;
    s.key(enter, 13);
    s.key(enter + 100'000, 13);  // closes the message, if any
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.answers, std::vector<bool>{c.accepted}) << c.why;
    EXPECT_EQ(s.messages.size(), c.accepted ? 0u : 1u) << c.why;
  }
}

TEST(PasswordPrompt, AStoredValueNoTypedPasswordCanMatchIsNeverAcceptedByAccident) {
  // Each stored line reads back (quotes taken off, cut at 19, cut at NUL) as
  // the encoded form of `typed`: a comparison with what was read would let it in.
  std::string nineteen = "abcdefghijklmnopqrs";
  password::EncodePassword(nineteen);
  std::string abc = "abc";
  password::EncodePassword(abc);
  struct Case {
    std::string line;
    std::u32string typed;
  };
  // The first line has 22 characters after the equals sign; cut at 19 it would equal the encoded
  // form of the typed text. The others would come out as the encoded "abc" once the quotes, or the
  // part from the NUL on, are gone. Each is refused because the stored value as a whole differs.
  const std::vector<Case> cases = {
      {"Password=" + nineteen + "XYZ", U"abcdefghijklmnopqrs"},
      {"Password=\"" + abc + "\"", U"abc"},
      {"Password='" + abc + "'", U"abc"},
      {"Password=" + abc + std::string(1, '\0') + "zz", U"abc"},
  };
  for (const Case& c : cases) {
    ProtectedSaver s(2);
    // Appended directly to the file, because the value must be stored exactly as given. The
    // temporary stream closes at the end of the statement, so the line is written before run()
    // starts.
    std::ofstream(s.dir.path() / "CONTROL.INI", std::ios::app) << "[ScreenSaver]\n" << c.line << "\n";
    s.key(Us(0.5), 'x');
    s.type(Us(0.6), c.typed);
    s.key(Us(0.7), 13);
    s.key(Us(0.8), 13);
    EXPECT_EQ(s.run(), 0);
    // A single refusal shows that the prompt did open: a stored value that nothing can match still
    // counts as a password.
    EXPECT_EQ(s.answers, std::vector<bool>{false}) << c.line;
    EXPECT_EQ(s.endedAt, Us(2));
  }
}

TEST(PasswordPrompt, LayoutTextsAndIcon) {
  testing::RecordingPlatform rp(testing::Screen640(1));
  platform::Application app(rp.platform, "/s", false);
  platform::Picture icon(32, 32);
  icon.fill(platform::FixedColour(14));
  icon.put(0, 0, platform::kTransparent);
  app.setIconProvider(
      [&](platform::MessageIcon i) { return i == platform::MessageIcon::Exclamation ? &icon : nullptr; });
  password::PasswordState state;
  int hides = 0;
  password::GetPasswordForm f(app, state, [&] { ++hides; });
  f.Show(false);
  // At 1680, 2655 twips, 4560 x 2295 inside the frame, so the buttons fit.
  EXPECT_EQ(f.pixelRect().x, 112);
  EXPECT_EQ(f.pixelRect().y, 177);
  EXPECT_EQ(f.clientRect().width, 304);
  EXPECT_EQ(f.clientRect().height, 153);
  const platform::PixelRect ok = f.absoluteRect(f.cmdOK);
  EXPECT_LE(ok.y + ok.height, f.clientRect().y + f.clientRect().height);
  EXPECT_EQ(f.Caption(), "Auralith");
  EXPECT_FALSE(f.ControlBox()) << "it closes only through its buttons";
  EXPECT_EQ(f.borderStyle(), platform::BorderStyle::FixedDialog);
  EXPECT_EQ(f.Label1.Caption(),
            "The screen saver you are using is password protected. You must type in the screen saver password to "
            "turn off the screen saver.");
  EXPECT_EQ(f.Label3.Caption(), "Password:");
  EXPECT_EQ(f.cmdOK.Caption(), "Ok");
  EXPECT_EQ(f.cmdCancel.Caption(), "Cancel");
  EXPECT_EQ(f.defaultButton(), &f.cmdOK);
  EXPECT_EQ(f.cancelButton(), &f.cmdCancel);
  EXPECT_EQ(f.focused(), &f.txtPassword);
  EXPECT_EQ(f.txtPassword.Left(), 1920);
  EXPECT_EQ(f.cmdOK.Height(), 375);
  EXPECT_EQ(app.cursorCount(), 1) << "shown once on load";
  for (int i = 0; i < 25; ++i) f.keyEvent('a' + i, 0);
  EXPECT_EQ(f.txtPassword.Text(), "abcdefghijklmnopqrst") << "twenty characters at most";
  // The icon at the top-left corner of Picture1, its see-through corner showing the face.
  f.compose();
  const platform::PixelRect r = f.absoluteRect(f.Picture1);
  EXPECT_EQ(f.window().cells.at(r.x + 1, r.y + 1), platform::FixedColour(14));
  EXPECT_EQ(f.window().cells.at(r.x + 31, r.y + 31), platform::FixedColour(14));
  EXPECT_EQ(f.window().cells.at(r.x, r.y), platform::FixedColour(7));
  f.cmdCancel.press();
  EXPECT_FALSE(f.loaded());
  EXPECT_EQ(hides, 1) << "the saver's pointer is hidden again when the prompt closes";
  EXPECT_TRUE(f.txtPassword.Text().empty());
  EXPECT_FALSE(state.PasswordOK);
}

TEST(PasswordPrompt, NoStoredPasswordMeansNoPrompt) {
  testing::RecordingPlatform rp(testing::Screen640(1));
  platform::Application app(rp.platform, "/s", false);
  password::PasswordState state;
  // Starts as true so that the check below proves a reset: an earlier success must not carry over
  // into a new call.
  state.PasswordOK = true;
  bool restart = false;
  int hides = 0;
  EXPECT_FALSE(password::VerifyPassword(app, state, restart, [&] { ++hides; }));
  EXPECT_FALSE(state.PasswordOK);
  EXPECT_FALSE(restart);
  EXPECT_EQ(hides, 0);
  EXPECT_EQ(app.cursorCount(), 0);
  EXPECT_EQ(rp.backend.grabCalls, 0);
  EXPECT_EQ(rp.headless.nowMicros(), 0) << "returned at once";
}

// After any prompt the modules that watch RestartDrawing clear the screen and
// start over at the next tick.
struct ClearWatch final : modules::DrawingObserver {
  explicit ClearWatch(ProtectedSaver& saver) : s(saver) {}
  void call(const char* op, std::initializer_list<long long>) override {
    const std::int64_t t = s.headless.nowMicros();
    if (std::string_view(op) == "ClearWindow") {
      // Clears before armedFrom are ignored, and of the later ones only the first is kept.
      if (clearedAt < 0 && t >= armedFrom) clearedAt = t;
      return;
    }
    // Runs once: litAfterClear leaves -1 here, so later drawing calls cannot overwrite the result.
    if (clearedAt >= 0 && litAfterClear < 0) {
      // The first drawing call after the clear: what the screen holds then.
      const platform::IndexedSurface& cells = *s.saver->values().SaverDC->surface;
      litAfterClear = 0;
      for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width(); ++x) litAfterClear += cells.at(x, y) != platform::kBlack;
      entriesAfterClear = s.saver->timerEntries();
    }
  }
  ProtectedSaver& s;
  std::int64_t armedFrom = Us(2.3);  // when the prompt closes
  // -1 stands for not seen yet, so a clear that never comes fails the time check.
  std::int64_t clearedAt = -1;
  int litAfterClear = -1;
  int entriesAfterClear = -1;
};

class PromptRestart : public ::testing::TestWithParam<int> {};

TEST_P(PromptRestart, TheInterruptedModuleClearsTheScreenAndStartsAgain) {
  for (const bool wrong : {false, true}) {
    ProtectedSaver s(6, GetParam());
    s.storePassword("secret");
    ClearWatch watch(s);
    int entriesBefore = -1;
    s.headless.setFrameObserver(
        [&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
          if (s.saver->drawing().observer() == nullptr) s.saver->drawing().setObserver(&watch);
          if (t < Us(2.0)) entriesBefore = s.saver->timerEntries();
        });
    s.key(Us(2.0), 'x');
    if (wrong) {
      s.type(Us(2.1), U"nope");
      s.key(Us(2.2), 13);
      s.key(Us(2.3), 13);
    } else {
      s.key(Us(2.3), 27);
    }
    EXPECT_EQ(s.run(), 0);
    const std::string why = "module " + std::to_string(GetParam()) + (wrong ? ", wrong password" : ", Esc");
    EXPECT_EQ(s.answers, std::vector<bool>{false}) << why;
    EXPECT_EQ(entriesBefore, 1) << why;
    EXPECT_GE(watch.clearedAt, Us(2.3)) << why << ": cleared once the prompt closed";
    EXPECT_EQ(watch.litAfterClear, 0) << why;
    EXPECT_EQ(watch.entriesAfterClear, 2) << why << ": drawn by a fresh start of the module";
    EXPECT_EQ(s.saver->timerEntries(), 2) << why;
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, PromptRestart, ::testing::Values(1, 2, 8, 9, 10, 11));

}  // namespace
}  // namespace auralith
