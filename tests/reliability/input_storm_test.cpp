// Input at 10 000 events a second while a module draws: events the rules ignore
// never end the saver however many come, and the first one that ends it does so
// at its own moment (taken at the next refresh), with the pointer and the desktop's saver given back.
#include <gtest/gtest.h>

#include <cstdint>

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
    for (std::int64_t t = 1'500'000; t < 3'000'000; t += kStep) b.schedule(t, Move(static_cast<int>(t / kStep) % 300, 7));
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_GE(end.endedAt, 1'500'000) << "never at the first movement";
  EXPECT_LE(end.endedAt, 1'500'000 + kRefresh);
  EXPECT_TRUE(end.cursorVisible);
  EXPECT_TRUE(end.desktopSaverOn);
}

INSTANTIATE_TEST_SUITE_P(Modules, InputStorm, ::testing::Values(0, 1, 3, 6, 8, 9, 11, 12));

}  // namespace
}  // namespace auralith
