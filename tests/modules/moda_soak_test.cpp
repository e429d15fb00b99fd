// The whole saver, through its real start-up and a real CONTROL.INI, running
// Luminarium, Moonscape and Robot Dreams for a long stretch of virtual time at
// every speed and on screens of several shapes; and a restart request in the
// middle of a run.
#include <gtest/gtest.h>

#include <string>

#include "support/saver_run.h"

namespace auralith {
namespace {

using testing::Key;
using testing::SaverRun;

constexpr int kLuminarium = 11;
constexpr int kMoonscape = 1;
constexpr int kRobotDreams = 2;

std::string ModuleName(int module) {
  switch (module) {
    case kLuminarium: return "Luminarium";
    case kMoonscape: return "Moonscape";
    default: return "RobotDreams";
  }
}

// The longest stretch of virtual time between two yields. Every step waits
// once and then pushes the palette once, and a push waits for at most one 60 Hz
// refresh; drawing itself takes no virtual time. Luminarium and Robot Dreams
// wait DelayCount + 1 iterations of 8 us; Moonscape waits DelayCount + 751.
// A fade yields before every entry and pushes once per pass, so it is never
// longer; Robot Dreams' figure yields at every one of its steps.
std::int64_t LongestGapMicros(int module, int speed) {
  const std::int64_t refresh = (1'000'000 + 59) / 60;
  const std::int64_t extra = module == kMoonscape ? 750 : 0;
  return (modules::DelayCountForSpeed(speed) + extra + 1) * 8 + refresh;
}

platform::HeadlessBackend::Options Screen(int width, int height, std::int64_t stopAtMicros) {
  platform::HeadlessBackend::Options o;
  o.width = width;
  o.height = height;
  o.stopAtMicros = stopAtMicros;
  return o;
}

struct SoakCase {
  int module;
  int speed;
  int width;
  int height;
  double seconds;  // of drawing before the key comes
};

void PrintTo(const SoakCase& c, std::ostream* os) {
  *os << ModuleName(c.module) << " speed " << c.speed << " " << c.width << "x" << c.height << " for " << c.seconds
      << " s";
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  const SoakCase& c = info.param;
  return ModuleName(c.module) + "_Speed" + std::to_string(c.speed) + "_" + std::to_string(c.width) + "x" +
         std::to_string(c.height);
}

class ModaSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(ModaSoak, RunsWithoutLeaksAndAKeyEndsItAtTheNextYield) {
  const SoakCase c = GetParam();
  // A key time that falls inside a step rather than on a refresh boundary.
  const auto keyAt = static_cast<std::int64_t>(c.seconds * 1e6) + 1234;
  SaverRun r(Screen(c.width, c.height, keyAt + 2'000'000));  // the stop only if the key were missed
  r.setKey("SaverModule", std::to_string(c.module));
  r.setKey("SaverSpeed", std::to_string(c.speed));
  r.hp.backend.schedule(keyAt, Key('k'));
  EXPECT_EQ(r.run("/s"), 0);
  EXPECT_GE(r.endedAtMicros, keyAt);
  EXPECT_LE(r.endedAtMicros - keyAt, LongestGapMicros(c.module, c.speed)) << "ended at " << r.endedAtMicros;
  EXPECT_EQ(r.hp.platform.gdi().liveObjectCount(), 0u) << "every pen and the palette deleted";
  EXPECT_EQ(r.saver->timerEntries(), 1) << "endless: entered once";
}

std::vector<SoakCase> SixtySeconds() {
  std::vector<SoakCase> cases;
  for (int module : {kLuminarium, kMoonscape, kRobotDreams})
    for (int speed : {0, 1, 2, 3})
      for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{1080, 1920}})
        cases.push_back({module, speed, w, h, 60});
  return cases;
}

std::vector<SoakCase> OddScreens() {
  std::vector<SoakCase> cases;
  for (int module : {kLuminarium, kMoonscape, kRobotDreams}) {
    for (int side : {1, 2, 3})
      for (int speed : {0, 3}) cases.push_back({module, speed, side, side, 5});
    cases.push_back({module, 3, 7680, 4320, 5});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sixty, ModaSoak, ::testing::ValuesIn(SixtySeconds()), CaseName);
INSTANTIATE_TEST_SUITE_P(OddScreens, ModaSoak, ::testing::ValuesIn(OddScreens()), CaseName);

// A restart request (what a refused password leaves behind) part-way through
// a run: the module clears the window, returns, and the next tick starts it
// afresh on the cleared window.
class ModaRestart : public ::testing::TestWithParam<int> {};

struct RestartWatch final : modules::DrawingObserver {
  explicit RestartWatch(SaverRun& run) : r(run) {}
  void call(const char* op, std::initializer_list<long long> args) override {
    const std::string name(op);
    if (requested && name == "ClearWindow") {
      cleared = true;
      entriesAtClear = r.saver->timerEntries();
      flagAtClear = r.saver->values().RestartDrawing;
    } else if (cleared && !restarted) {
      // The first call after the clear is the common start's corner pixel.
      restarted = true;
      firstCall = name;
      firstArgs = std::vector<long long>(args);
      entriesAtRestart = r.saver->timerEntries();
      const platform::IndexedSurface& s = *r.saver->values().SaverDC->surface;
      litAtRestart = 0;
      for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) litAtRestart += s.at(x, y) != platform::kBlack;
    } else if (restarted) {
      ++callsAfterRestart;
    }
  }
  SaverRun& r;
  bool requested = false, cleared = false, restarted = false, flagAtClear = true;
  int entriesAtClear = 0, entriesAtRestart = 0, litAtRestart = -1;
  long long callsAfterRestart = 0;
  std::string firstCall;
  std::vector<long long> firstArgs;
};

TEST_P(ModaRestart, ARestartRequestClearsTheWindowAndTheNextTickStartsAfresh) {
  const int module = GetParam();
  SaverRun r(Screen(640, 480, 6'000'000));
  r.setKey("SaverModule", std::to_string(module));
  r.setKey("SaverSpeed", "3");
  RestartWatch watch(r);
  r.hp.backend.setFrameObserver([&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
    if (r.saver->drawing().observer() == nullptr) r.saver->drawing().setObserver(&watch);
    if (t >= 2'000'000 && !watch.requested) {
      r.saver->values().RestartDrawing = true;
      watch.requested = true;
    }
  });
  EXPECT_EQ(r.run("/s"), 0);
  ASSERT_TRUE(watch.requested);
  ASSERT_TRUE(watch.cleared) << ModuleName(module);
  EXPECT_FALSE(watch.flagAtClear) << "the flag is reset before the clear";
  EXPECT_EQ(watch.entriesAtClear, 1);
  ASSERT_TRUE(watch.restarted);
  EXPECT_EQ(watch.entriesAtRestart, 2) << "the routine returned and a later tick entered it again";
  EXPECT_EQ(watch.firstCall, "WindowPixel");
  EXPECT_EQ(watch.firstArgs, (std::vector<long long>{0, 0, -1}));
  EXPECT_EQ(watch.litAtRestart, 0) << "the whole window was black when the module started again";
  EXPECT_GT(watch.callsAfterRestart, 100) << "and it drew a new picture";
  EXPECT_EQ(r.saver->timerEntries(), 2);
  EXPECT_EQ(r.hp.platform.gdi().liveObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modules, ModaRestart, ::testing::Values(kLuminarium, kMoonscape, kRobotDreams),
                         [](const ::testing::TestParamInfo<int>& param) { return ModuleName(param.param); });

}  // namespace
}  // namespace auralith
