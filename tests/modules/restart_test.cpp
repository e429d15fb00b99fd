// A module asked to restart part-way through a run leaves its routine at its
// next check, and the saver window's next tick starts it afresh; both through
// the whole saver with a real CONTROL.INI.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/saver_run.h"

namespace auralith {
namespace {

using testing::Key;
using testing::SaverRun;

constexpr int kMoonscape = 1, kRobotDreams = 2, kRingworld = 8, kPulsar = 9, kPlanetaryGears = 10,
              kLuminarium = 11;

std::string ModuleName(int module) {
  switch (module) {
    case kMoonscape:
      return "Moonscape";
    case kRobotDreams:
      return "RobotDreams";
    case kRingworld:
      return "Ringworld";
    case kPulsar:
      return "Pulsar";
    case kPlanetaryGears:
      return "PlanetaryGears";
    default:
      return "Luminarium";
  }
}

platform::HeadlessBackend::Options Screen(int width, int height, std::int64_t stopAtMicros) {
  platform::HeadlessBackend::Options o;
  o.width = width;
  o.height = height;
  o.stopAtMicros = stopAtMicros;
  return o;
}

// A restart request (what a refused password leaves behind) part-way through
// a run: the module clears the window, returns, and the next tick starts it
// afresh on the cleared window.
class RestartRequest : public ::testing::TestWithParam<int> {};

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

TEST_P(RestartRequest, ARestartRequestClearsTheWindowAndTheNextTickStartsAfresh) {
  const int module = GetParam();
  SaverRun r(Screen(640, 480, 6'000'000));
  r.setKey("SaverModule", std::to_string(module));
  r.setKey("SaverSpeed", "3");
  RestartWatch watch(r);
  r.hp.backend.setFrameObserver(
      [&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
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

INSTANTIATE_TEST_SUITE_P(Modules, RestartRequest, ::testing::Values(kLuminarium, kMoonscape, kRobotDreams),
                         [](const ::testing::TestParamInfo<int>& param) { return ModuleName(param.param); });

// A refused password (protection on, a stored password, no prompt to type it
// into) sets RestartDrawing: the module leaves its routine at its next pass and
// the following tick starts it afresh. Planetary Gears notices only after a
// whole sweep, so it runs at speed 3, where a sweep is about 1.3 s.
struct RestartCase {
  int module;
  int speed;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << ModuleName(c.module) << " speed " << c.speed; }

class RefusedPassword : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RefusedPassword, ARefusedPasswordStartsTheModuleAfreshOnALaterTick) {
  const RestartCase c = GetParam();
  SaverRun r(Screen(320, 240, 5'000'000));
  r.setKey("SaverModule", std::to_string(c.module));
  r.setKey("SaverSpeed", std::to_string(c.speed));
  r.setKey("PWProtected", "1");
  r.setKey("Password", "KIC", "ScreenSaver");
  int entriesAtKey = -1;
  r.hp.backend.setFrameObserver(
      [&](const platform::IndexedSurface&, const platform::ColourTable&, std::int64_t t) {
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

INSTANTIATE_TEST_SUITE_P(Modules, RefusedPassword,
                         ::testing::Values(RestartCase{kRingworld, 0}, RestartCase{kPulsar, 0},
                                           RestartCase{kPlanetaryGears, 3}),
                         [](const ::testing::TestParamInfo<RestartCase>& p) {
                           return ModuleName(p.param.module);
                         });

}  // namespace
}  // namespace auralith
