// The whole saver, through its real start-up and a real CONTROL.INI, running
// Ringworld, Pulsar and Planetary Gears for a long stretch of virtual time at
// every speed and on screens of several shapes.
#include <gtest/gtest.h>

#include <string>

#include "support/saver_run.h"

namespace auralith {
namespace {

using testing::Key;
using testing::SaverRun;

struct SoakCase {
  int module;
  int speed;
  int width;
  int height;
  double seconds;  // virtual seconds of drawing before the key comes
};

const char* ModuleName(int module) {
  switch (module) {
    case 8: return "Ringworld";
    case 9: return "Pulsar";
    default: return "PlanetaryGears";
  }
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  const SoakCase& c = info.param;
  return std::string(ModuleName(c.module)) + "_Speed" + std::to_string(c.speed) + "_" + std::to_string(c.width) +
         "x" + std::to_string(c.height);
}

// The longest virtual time from one yield to the next. Ringworld and Pulsar
// wait DelayCount + 1 iterations of 8 us once per pass and push the palette
// once, which waits at most one 60 Hz refresh; a fade yields before every
// entry and pushes once per pass of 256 entries, so it adds no longer gap.
// Planetary Gears never waits: at most one push between two yields. Between a
// return and the next tick the event loop itself takes the input at once.
std::int64_t LongestGapMicros(int module, int speed) {
  const std::int64_t refresh = (1'000'000 + 59) / 60;
  if (module == 10) return refresh;
  const std::int64_t delay = modules::DelayCountForSpeed(speed);
  return (delay + 1) * 8 + refresh;
}

class ModbSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(ModbSoak, RunsWithoutLeaksAndAKeyEndsItAtTheNextYield) {
  const SoakCase c = GetParam();
  const auto keyAt = static_cast<std::int64_t>(c.seconds * 1e6);
  platform::HeadlessBackend::Options o;
  o.width = c.width;
  o.height = c.height;
  o.stopAtMicros = keyAt + 2'000'000;  // only if the key were missed
  SaverRun r(o);
  r.setKey("SaverModule", std::to_string(c.module));
  r.setKey("SaverSpeed", std::to_string(c.speed));
  r.hp.backend.schedule(keyAt, Key('k'));
  EXPECT_EQ(r.run("/s"), 0);
  EXPECT_GE(r.endedAtMicros, keyAt);
  EXPECT_LE(r.endedAtMicros - keyAt, LongestGapMicros(c.module, c.speed)) << "ended at " << r.endedAtMicros;
  EXPECT_EQ(r.hp.platform.gdi().liveObjectCount(), 0u) << "every pen and the palette deleted";
  EXPECT_GE(r.saver->timerEntries(), 1);
}

std::vector<SoakCase> FullSoak() {
  std::vector<SoakCase> cases;
  for (int module : {8, 9, 10})
    for (int speed : {0, 1, 2, 3})
      for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{1080, 1920}})
        cases.push_back({module, speed, w, h, 60});
  return cases;
}

std::vector<SoakCase> OddScreens() {
  std::vector<SoakCase> cases;
  for (int module : {8, 9, 10}) {
    for (int side : {1, 2, 3})
      for (int speed : {0, 3}) cases.push_back({module, speed, side, side, 5});
    cases.push_back({module, 3, 7680, 4320, 5});
  }
  return cases;
}

// A refused password (protection on, a stored password, no prompt to type it
// into) sets RestartDrawing: the module leaves its routine at its next pass and
// the following tick starts it afresh. Planetary Gears notices only after a
// whole sweep, so it runs at speed 3, where a sweep is about 1.3 s.
struct RestartCase {
  int module;
  int speed;
};

class ModbRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(ModbRestart, ARefusedPasswordStartsTheModuleAfreshOnALaterTick) {
  const RestartCase c = GetParam();
  platform::HeadlessBackend::Options o;
  o.width = 320;
  o.height = 240;
  o.stopAtMicros = 5'000'000;
  SaverRun r(o);
  r.setKey("SaverModule", std::to_string(c.module));
  r.setKey("SaverSpeed", std::to_string(c.speed));
  r.setKey("PWProtected", "1");
  r.setKey("Password", "KIC", "ScreenSaver");
  int entriesAtKey = -1;
  r.hp.backend.setFrameObserver([&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
    if (entriesAtKey < 0 && t >= 2'000'000) entriesAtKey = r.saver->timerEntries();
  });
  r.hp.backend.schedule(2'000'000, Key('k'));
  EXPECT_EQ(r.run("/s"), 0);
  EXPECT_GE(r.endedAtMicros, 5'000'000) << "the refused closing keeps the saver up to the stop";
  EXPECT_EQ(entriesAtKey, 1);
  EXPECT_EQ(r.saver->timerEntries(), 2) << "entered once more after the request, and only once";
  EXPECT_FALSE(r.saver->values().RestartDrawing);
  EXPECT_EQ(r.hp.platform.gdi().liveObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modules, ModbRestart,
                         ::testing::Values(RestartCase{8, 0}, RestartCase{9, 0}, RestartCase{10, 3}),
                         [](const ::testing::TestParamInfo<RestartCase>& p) {
                           return std::string(ModuleName(p.param.module));
                         });

INSTANTIATE_TEST_SUITE_P(Sixty, ModbSoak, ::testing::ValuesIn(FullSoak()), CaseName);
INSTANTIATE_TEST_SUITE_P(OddScreens, ModbSoak, ::testing::ValuesIn(OddScreens()), CaseName);

}  // namespace
}  // namespace auralith
