// Input at 10 000 events a second while a module draws: events the rules ignore
// never end the saver however many come, and the first one that ends it does so
// at its own moment (taken at the next refresh), with the pointer and the desktop's saver given back.
// And the same storm of keys at the password prompt: no wrong password is ever
// taken, and the right one still ends the saver afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "password/password_codec.h"
#include "password/password_store.h"
#include "support/saver_run.h"

namespace auralith {
namespace {

using testing::Button;
using testing::Key;
using testing::Move;
using testing::SaverRun;

constexpr std::int64_t kStep = 100;  // 10 000 events a second
// Queued input is taken at the next refresh of the 60 Hz display.
constexpr std::int64_t kRefresh = 16'667;

struct StormEnd {
  int status;
  std::int64_t endedAt;
  bool cursorVisible;
  bool desktopSaverOn;
};

// Module `module` at speed 3 with a storm scripted by `script`; stops at 4 s.
template <typename Script>
StormEnd RunStorm(int module, Script script) {
  platform::HeadlessBackend::Options o;
  o.width = 320;
  o.height = 200;
  o.stopAtMicros = 4'000'000;
  SaverRun r(o);
  r.setKey("SaverModule", std::to_string(module));
  r.setKey("SaverSpeed", "3");
  script(r.hp.backend);
  const int status = r.run("/s");
  return {status, r.endedAtMicros, r.hp.backend.cursorVisible(), r.hp.backend.desktopScreenSaverEnabled()};
}

class InputStorm : public ::testing::TestWithParam<int> {};

TEST_P(InputStorm, IgnoredKeysNeverEndItAndTheClickAfterThemDoes) {
  const StormEnd end = RunStorm(GetParam(), [](platform::HeadlessBackend& b) {
    // Before the first tick everything is ignored, clicks and characters too.
    for (std::int64_t t = 0; t < 50'000; t += 3 * kStep) {
      b.schedule(t, Button(true));
      b.schedule(t + kStep, Button(false));
      b.schedule(t + 2 * kStep, Key('a'));
    }
    // Then shift, arrows and function keys: 19 500 of them.
    for (std::int64_t t = 60'000; t < 2'010'000; t += kStep) b.schedule(t, Key(0));
    b.schedule(2'010'000, Button(true));  // a click ends it when the button comes up
    b.schedule(2'010'000 + kStep, Button(false));
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_GE(end.endedAt, 2'010'000 + kStep) << "never before the click";
  EXPECT_LE(end.endedAt, 2'010'000 + kStep + kRefresh);
  EXPECT_TRUE(end.cursorVisible);
  EXPECT_TRUE(end.desktopSaverOn);
}

TEST_P(InputStorm, AStormOfMovementsEndsItAtTheSecondOne) {
  const StormEnd end = RunStorm(GetParam(), [](platform::HeadlessBackend& b) {
    for (std::int64_t t = 0; t < 50'000; t += kStep) b.schedule(t, Move(static_cast<int>(t / kStep) % 300, 5));
    // One movement, then ignored keys for half a second, then movements without end.
    b.schedule(1'000'000, Move(10, 10));
    for (std::int64_t t = 1'000'000 + kStep; t < 1'500'000; t += kStep) b.schedule(t, Key(0));
    for (std::int64_t t = 1'500'000; t < 3'000'000; t += kStep)
      b.schedule(t, Move(static_cast<int>(t / kStep) % 300, 7));
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_GE(end.endedAt, 1'500'000) << "never at the first movement";
  EXPECT_LE(end.endedAt, 1'500'000 + kRefresh);
  EXPECT_TRUE(end.cursorVisible);
  EXPECT_TRUE(end.desktopSaverOn);
}

INSTANTIATE_TEST_SUITE_P(Modules, InputStorm, ::testing::Values(0, 1, 3, 6, 8, 9, 11, 12));

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kBackspace = 8;
constexpr std::string_view kPassword = "secret";

bool IsKey(const platform::InputEvent& e, int code) {
  return e.kind == platform::InputEvent::Kind::KeyChar && e.charCode == code;
}
bool IsButton(const platform::InputEvent& e) {
  return e.kind == platform::InputEvent::Kind::MouseDown || e.kind == platform::InputEvent::Kind::MouseUp;
}

// The storm at the prompt: wrong passwords, some a single letter or a blank
// away from the right one, random characters with Backspace among them, bare
// Enter and Esc, keys without a character, movements and now and then a click.
// Letters come in both cases; random characters never include a t, so only the
// near misses, which are written out, come close.
std::vector<platform::InputEvent> PromptStorm(unsigned seed, std::size_t count) {
  static const char* const kNearMisses[] = {
      "secre",
      "secrex",
      "secretx",
      "sEcReTs",
      "secret ",
      "s ecret",
      "secre\bet\b",
      "secret\b",
      "Secre7",
      "s3cret",
      "secrett",
      "secreet",
      "secretxxxxxxxxxxxxxxyz",
      "SECRE",
      "ecret",
      "cret",
      "secrte",
  };
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<platform::InputEvent> storm;
  while (storm.size() < count) {
    const int kind = pick(100);
    if (kind < 25) {
      for (const char* c = kNearMisses[pick(std::size(kNearMisses))]; *c != 0; ++c) storm.push_back(Key(*c));
      storm.push_back(Key(kEnter));
    } else if (kind < 55) {
      for (int n = 1 + pick(24); n > 0; --n) {
        if (pick(100) < 15) {
          storm.push_back(Key(kBackspace));
          continue;
        }
        char c = static_cast<char>(32 + pick(95));
        if (c == 't' || c == 'T') c = '.';
        storm.push_back(Key(c));
      }
      storm.push_back(Key(pick(4) == 0 ? kEsc : kEnter));
    } else if (kind < 70) {
      storm.push_back(Key(kEnter));
    } else if (kind < 78) {
      storm.push_back(Key(kEsc));
    } else if (kind < 88) {
      storm.push_back(Key(0));
    } else if (kind < 97) {
      storm.push_back(Move(pick(640), pick(480)));
    } else {
      storm.push_back(Button(true));
      storm.push_back(Button(false));
    }
  }
  return storm;
}

// Whether some prompt could be handed the right password by `storm`: a prompt
// opens at any event and takes the keys after it until Enter, Esc or a click
// closes it, and Enter or a click on its OK button hands over what it holds.
bool StormCanTypeThePassword(const std::vector<platform::InputEvent>& storm, const password::StoredValue& stored) {
  auto closes = [](const platform::InputEvent& e) { return IsKey(e, kEnter) || IsKey(e, kEsc) || IsButton(e); };
  std::size_t first = 0;  // where the keys since the last close begin
  for (std::size_t end = 0; end < storm.size(); ++end) {
    if (!closes(storm[end])) continue;
    if (!IsKey(storm[end], kEsc)) {
      for (std::size_t from = first; from <= end; ++from) {
        std::string text;  // what the text box holds: at most 20 characters, Backspace takes one
        for (std::size_t k = from; k < end; ++k) {
          const platform::InputEvent& e = storm[k];
          if (e.kind != platform::InputEvent::Kind::KeyChar) continue;
          if (e.charCode == kBackspace) {
            if (!text.empty()) text.pop_back();
          } else if (e.charCode >= 32 && text.size() < 20) {
            text.push_back(static_cast<char>(e.charCode));
          }
        }
        const auto encoded = password::EncodeTyped(text);
        if (encoded && stored.Matches(encoded->view())) return true;
      }
    }
    first = end + 1;
  }
  return false;
}

class PromptStormTest : public ::testing::TestWithParam<int> {};

TEST_P(PromptStormTest, NoWrongPasswordIsTakenAndTheRightOneStillEndsTheSaver) {
  platform::HeadlessBackend::Options o;
  o.width = 640;
  o.height = 480;
  o.stopAtMicros = 9'000'000;
  SaverRun r(o);
  r.setKey("SaverModule", std::to_string(GetParam()));
  r.setKey("SaverSpeed", "3");
  r.setKey("PWProtected", "1");
  const auto encoded = password::EncodeTyped("Secret");
  ASSERT_TRUE(encoded.has_value());
  ASSERT_TRUE(password::SetPassword(r.hp.platform.profile(), encoded->view()));

  // 30 000 events from 0.5 s to 3.5 s.
  constexpr std::int64_t kStormStart = 500'000;
  const std::vector<platform::InputEvent> storm = PromptStorm(static_cast<unsigned>(GetParam()) + 7u, 30'000);
  ASSERT_FALSE(StormCanTypeThePassword(storm, password::ReadStoredPassword(r.hp.platform.profile())))
      << "the storm itself must hold no right password";
  {
    // The checker finds the password where it is, even behind keys a closed prompt would not see.
    std::vector<platform::InputEvent> right = {Key('q'), Key(kBackspace), Key('x'), Key('S'), Key('e'),
                                               Key('c'), Key('r'),        Key('e'), Key('T'), Key(kEnter)};
    ASSERT_TRUE(StormCanTypeThePassword(right, password::ReadStoredPassword(r.hp.platform.profile())));
  }
  for (std::size_t i = 0; i < storm.size(); ++i)
    r.hp.backend.schedule(kStormStart + static_cast<std::int64_t>(i) * kStep, storm[i]);
  const std::int64_t stormEnd = kStormStart + static_cast<std::int64_t>(storm.size()) * kStep;

  // After the storm, as someone at the screen would: Esc for a prompt the
  // storm left open, a key once the saver listens again, and at the prompt
  // that opens then the password and Enter.
  const std::int64_t quietFrom = stormEnd + 200'000;
  r.hp.backend.schedule(quietFrom, Key(kEsc));
  int opened = 0;
  std::vector<bool> answers;
  std::int64_t enterAt = -1;
  app::SaverHooks hooks;
  hooks.verifyPassword = [&] {
    ++opened;
    const std::int64_t now = r.hp.backend.nowMicros();
    if (now >= quietFrom && enterAt < 0) {
      std::int64_t at = now;
      for (const char c : kPassword) r.hp.backend.schedule(at += 1000, Key(c));
      enterAt = at + 1000;
      r.hp.backend.schedule(enterAt, Key(kEnter));
    }
    const bool ok = r.saver->PromptForPassword();
    answers.push_back(ok);
    return ok;
  };
  bool knocked = false;
  r.hp.backend.setFrameObserver(
      [&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
        if (knocked || enterAt >= 0 || t < quietFrom + 200'000 || !r.saver) return;
        if (opened > static_cast<int>(answers.size()) || r.saver->values().IgnoreInput) return;
        r.hp.backend.schedule(t + 1000, Key('x'));
        knocked = true;
      });

  const int status = r.run("/s", false, std::move(hooks));
  EXPECT_EQ(status, 0);
  ASSERT_GE(enterAt, 0) << "the saver never listened again after the storm: " << opened << " prompts opened, "
                        << answers.size() << " answered, ignoring input " << r.saver->values().IgnoreInput;
  EXPECT_GE(r.endedAtMicros, enterAt) << "ended by the right password's Enter, not before";
  EXPECT_LE(r.endedAtMicros, enterAt + kRefresh) << "and not lost";
  ASSERT_FALSE(answers.empty());
  EXPECT_TRUE(answers.back());
  int taken = 0;
  for (std::size_t i = 0; i + 1 < answers.size(); ++i) taken += answers[i] ? 1 : 0;
  EXPECT_EQ(taken, 0) << "a wrong password was taken";
  EXPECT_GE(answers.size(), 30u) << "the storm reached the prompt again and again";
  EXPECT_TRUE(r.hp.backend.cursorVisible());
  EXPECT_TRUE(r.hp.backend.desktopScreenSaverEnabled());
}

INSTANTIATE_TEST_SUITE_P(Modules, PromptStormTest, ::testing::Values(1, 3, 9, 12));

}  // namespace
}  // namespace auralith
