// Long runs of the whole saver (real start-up, settings from CONTROL.INI) with
// Alien Machine (both routines) and Robot Nightmare, at every speed and on
// landscape, portrait, tiny and huge screens: no crash, every pen and the
// palette deleted, and a key ends the saver at the module's next yield.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "modules/drawing.h"
#include "platform/display.h"
#include "support/saver_run.h"

namespace auralith {
namespace {

struct SoakCase {
  int module;
  int speed;
  int width;
  int height;
  double keyAtSeconds;
  double stopAtSeconds;
};

// The longest stretch of virtual time between two yields of the routine, which
// is how late a key may end the saver. A figure step yields, then rotates the
// palette (a push waits for the next refresh, at most one refresh interval),
// waits WaitDelay and draws (no virtual time); palette fades yield before every
// entry and push once per pass. Robot Nightmare and the fast routine thus never
// go longer than one WaitDelay plus one refresh. The slow Alien Machine can go
// twice WaitDelay: the fast figure's last step (yield, push, wait) runs straight
// into its own first step, which waits before it yields.
std::int64_t LongestGapBetweenYieldsMicros(int module, int speed) {
  const std::int64_t refresh = 1'000'000 / platform::kRefreshHz + 1;
  const std::int64_t wait =
      (modules::DelayCountForSpeed(speed) + 1LL) * platform::kWaitIterationNanos / 1000;
  const bool slowAlienMachine = module == 0 && modules::DelayCountForSpeed(speed) != 0;
  return refresh + (slowAlienMachine ? 2 : 1) * wait;
}

void PrintTo(const SoakCase& c, std::ostream* os) {
  *os << "module " << c.module << " speed " << c.speed << " " << c.width << "x" << c.height;
}

class ModCSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(ModCSoak, RunsCleanlyAndEndsAtTheNextYieldAfterAKey) {
  const SoakCase c = GetParam();
  platform::HeadlessBackend::Options o;
  o.width = c.width;
  o.height = c.height;
  o.stopAtMicros = static_cast<std::int64_t>(c.stopAtSeconds * 1e6);
  testing::SaverRun r(o);
  r.setKey("SaverModule", std::to_string(c.module));
  r.setKey("SaverSpeed", std::to_string(c.speed));
  r.setKey("SaverMetals", "7");
  const auto keyAt = static_cast<std::int64_t>(c.keyAtSeconds * 1e6);
  r.hp.backend.schedule(keyAt, testing::Key('k'));

  EXPECT_EQ(r.run("/s"), 0);
  EXPECT_GE(r.endedAtMicros, keyAt);
  EXPECT_LE(r.endedAtMicros - keyAt, LongestGapBetweenYieldsMicros(c.module, c.speed));
  EXPECT_EQ(r.hp.platform.gdi().liveObjectCount(), 0u) << "every pen and the palette deleted";
  EXPECT_GE(r.saver->timerEntries(), 1);

  if (c.width >= 480 && c.height >= 480) {
    // Something of the figure is on the screen when the key comes.
    const platform::IndexedSurface& s = *r.saver->values().SaverDC->surface;
    long long lit = 0;
    for (int y = 0; y < s.height(); ++y) {
      const platform::Cell* row = s.row(y);
      for (int x = 0; x < s.width(); ++x) lit += row[x] != platform::kBlack;
    }
    EXPECT_GT(lit, 0);
  }
}

std::vector<SoakCase> Cases() {
  std::vector<SoakCase> cases;
  struct Size { int w, h; };
  for (const int module : {0, 5}) {
    for (int speed = 0; speed <= 3; ++speed) {
      for (const Size s : {Size{640, 480}, Size{1920, 1080}, Size{1080, 1920}}) {
        // The key comes half-way through the minute, off any tick or refresh boundary.
        cases.push_back({module, speed, s.w, s.h, 30.001234, 60.0});
      }
      // Tiny screens, and one column (MaxX 0) tall enough for figures.
      for (const Size s : {Size{1, 1}, Size{2, 2}, Size{3, 3}, Size{1, 480}}) {
        cases.push_back({module, speed, s.w, s.h, 4.0007, 5.0});
      }
    }
    for (const int speed : {0, 3}) cases.push_back({module, speed, 7680, 4320, 4.0007, 5.0});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  const SoakCase& c = info.param;
  return std::string(c.module == 0 ? "AlienMachine" : "RobotNightmare") + "_speed" + std::to_string(c.speed) + "_" +
         std::to_string(c.width) + "x" + std::to_string(c.height);
}

INSTANTIATE_TEST_SUITE_P(AllSpeedsAndScreens, ModCSoak, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace auralith
