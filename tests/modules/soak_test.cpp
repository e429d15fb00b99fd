// Every module through the whole saver (its real start-up, settings from a real
// CONTROL.INI) for a long stretch of virtual time at every speed, on landscape,
// portrait, tiny and huge screens: no crash, the palette keeps moving, every pen
// and the palette are deleted, and a key ends the saver by the module's next
// yield.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "modules/drawing.h"
#include "platform/display.h"
#include "support/saver_run.h"

namespace auralith {
namespace {

using testing::Key;
using testing::SaverRun;

// The longest stretch of virtual time between two yields is how late a key may
// end the saver. Drawing takes no virtual time; a wait of DelayCount + 1
// iterations does, and so does a palette push, which waits for the next 60 Hz
// refresh. A fade yields before every entry and pushes once per pass, so it is
// never longer than a step.
std::int64_t WaitMicros(int delayCount, int extraIterations = 0) {
  return (delayCount + 1LL + extraIterations) * platform::kWaitIterationNanos / 1000;
}
const std::int64_t kRefreshMicros = platform::Display::refreshTimeMicros(1);

// A step yields, waits once and pushes once.
std::int64_t OneWaitOnePush(int delayCount) { return WaitMicros(delayCount) + kRefreshMicros; }
// Moonscape's step waits 750 iterations more, with its block XORed on.
std::int64_t MoonscapeStep(int delayCount) { return WaitMicros(delayCount, 750) + kRefreshMicros; }
// Planetary Gears never waits: at most one push between two yields.
std::int64_t OnePush(int) { return kRefreshMicros; }
// After a fade's last yield come its last pass's push and then the step's
// rotation push: two refreshes back to back.
std::int64_t OneWaitTwoPushes(int delayCount) { return WaitMicros(delayCount) + 2 * kRefreshMicros; }
// The slow Alien Machine can wait twice: the fast figure's last step (yield,
// push, wait) runs straight into its own first step, which waits before it yields.
std::int64_t AlienMachineStep(int delayCount) {
  return kRefreshMicros + (delayCount != 0 ? 2 : 1) * WaitMicros(delayCount);
}

struct Module {
  int number;
  const char* name;
  std::int64_t (*longestGapMicros)(int delayCount);
  bool endless;  // its routine never returns unasked, so the timer enters it once
};

const Module kModules[] = {
    {0, "AlienMachine", AlienMachineStep, false}, {1, "Moonscape", MoonscapeStep, true},
    {2, "RobotDreams", OneWaitOnePush, true},     {3, "NeutronStar", OneWaitOnePush, false},
    {4, "ElectricPizza", OneWaitTwoPushes, true}, {5, "RobotNightmare", OneWaitOnePush, false},
    {6, "Warped", OneWaitTwoPushes, true},        {7, "CosmicCage", OneWaitTwoPushes, true},
    {8, "Ringworld", OneWaitOnePush, false},      {9, "Pulsar", OneWaitOnePush, false},
    {10, "PlanetaryGears", OnePush, false},       {11, "Luminarium", OneWaitOnePush, true},
};

struct SoakCase {
  const Module* module;
  int speed;
  int width;
  int height;
  std::int64_t keyAtMicros;  // off any tick or refresh boundary
  std::uint64_t minPushes;   // palette pushes the run must at least have made
};

void PrintTo(const SoakCase& c, std::ostream* os) {
  *os << c.module->name << " speed " << c.speed << ' ' << c.width << 'x' << c.height << ", key at "
      << c.keyAtMicros << " us";
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  const SoakCase& c = info.param;
  return std::string(c.module->name) + "_Speed" + std::to_string(c.speed) + "_" + std::to_string(c.width) + "x" +
         std::to_string(c.height);
}

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, RunsCleanlyAndAKeyEndsItAtTheNextYield) {
  const SoakCase c = GetParam();
  platform::HeadlessBackend::Options o;
  o.width = c.width;
  o.height = c.height;
  o.stopAtMicros = c.keyAtMicros + 2'000'000;  // only if the key were missed
  SaverRun r(o);
  r.setKey("SaverModule", std::to_string(c.module->number));
  r.setKey("SaverSpeed", std::to_string(c.speed));
  r.setKey("SaverMetals", "7");
  r.hp.backend.schedule(c.keyAtMicros, Key('k'));

  EXPECT_EQ(r.run("/s"), 0);
  EXPECT_GE(r.endedAtMicros, c.keyAtMicros);
  EXPECT_LE(r.endedAtMicros - c.keyAtMicros, c.module->longestGapMicros(modules::DelayCountForSpeed(c.speed)))
      << "ended at " << r.endedAtMicros;
  EXPECT_EQ(r.hp.platform.gdi().liveObjectCount(), 0u) << "every pen and the palette deleted";
  if (c.module->endless) {
    EXPECT_EQ(r.saver->timerEntries(), 1) << "endless: entered once";
  } else {
    EXPECT_GE(r.saver->timerEntries(), 1);
  }
  EXPECT_GE(r.hp.backend.paletteChangingPresents(), c.minPushes) << "the palette kept moving";
  if (c.width >= 480 && c.height >= 480) {
    // Something of the picture is on the screen when the key comes.
    const platform::IndexedSurface& s = *r.saver->values().SaverDC->surface;
    long long lit = 0;
    for (int y = 0; y < s.height(); ++y) {
      const platform::Cell* row = s.row(y);
      for (int x = 0; x < s.width(); ++x) lit += row[x] != platform::kBlack;
    }
    EXPECT_GT(lit, 0);
  }
}

// A minute at every speed on a small, a wide and a tall screen.
std::vector<SoakCase> Minute() {
  std::vector<SoakCase> cases;
  for (const Module& m : kModules)
    for (int speed = 0; speed <= 3; ++speed)
      for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{1080, 1920}})
        cases.push_back({&m, speed, w, h, 60'012'345, 100});
  return cases;
}

// Screens where CenterX and CenterY are 0 or 1, one column (MaxX 0) tall enough
// for figures, and 8K, for a few seconds.
std::vector<SoakCase> OddScreens() {
  std::vector<SoakCase> cases;
  for (const Module& m : kModules) {
    for (int speed = 0; speed <= 3; ++speed)
      for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}, std::pair{1, 480}})
        cases.push_back({&m, speed, w, h, 4'000'700, 1});
    for (int speed : {0, 3}) cases.push_back({&m, speed, 7680, 4320, 4'000'700, 1});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Minute, Soak, ::testing::ValuesIn(Minute()), CaseName);
INSTANTIATE_TEST_SUITE_P(OddScreens, Soak, ::testing::ValuesIn(OddScreens()), CaseName);

}  // namespace
}  // namespace auralith
