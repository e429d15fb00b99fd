// Whole-saver soak runs of Cosmic Cage, Electric Pizza and Warped: the real
// start-up with settings in CONTROL.INI, a long run at every speed and on
// landscape and portrait screens, then tiny and huge screens.
#include <gtest/gtest.h>

#include <string>

#include "modules/drawing.h"
#include "platform/display.h"
#include "support/saver_run.h"

namespace auralith {
namespace {

using testing::Key;
using testing::SaverRun;

constexpr int kCosmicCage = 7, kElectricPizza = 4, kWarped = 6;

const char* ModuleName(int module) {
  return module == kCosmicCage ? "CosmicCage" : module == kElectricPizza ? "ElectricPizza" : "Warped";
}

// The longest virtual time between two yields of these modules. A step yields,
// waits DelayCount + 1 iterations, may fade, rotates (one push, which waits
// for the next refresh) and draws (no virtual time). A fade yields before
// every entry; after its last yield come its last pass's push and then the
// step's rotation push: two refreshes back to back. So one wait plus two
// refresh periods bounds every gap.
std::int64_t LongestGapBetweenYieldsMicros(int speed) {
  const std::int64_t wait = (modules::DelayCountForSpeed(speed) + 1LL) * platform::kWaitIterationNanos / 1000;
  const std::int64_t refresh = platform::Display::refreshTimeMicros(1);
  return wait + 2 * refresh;
}

struct Outcome {
  int status = -1;
  std::int64_t endedAt = -1;
  std::size_t liveObjects = 0;
  int timerEntries = 0;
  bool drewSomething = false;
  std::uint64_t palettePushes = 0;
};

// Runs the saver with `module` and `speed`; a key at `keyAtMicros` (or none
// when negative); the backend stops the run at `stopAtMicros` regardless.
// The screen is looked at once, at the first frame after `lookAtMicros`.
Outcome RunSaver(int module, int speed, int width, int height, std::int64_t keyAtMicros,
                 std::int64_t stopAtMicros, std::int64_t lookAtMicros) {
  platform::HeadlessBackend::Options o;
  o.width = width;
  o.height = height;
  o.stopAtMicros = stopAtMicros;
  SaverRun r(o);
  r.setKey("SaverModule", std::to_string(module));
  r.setKey("SaverSpeed", std::to_string(speed));
  r.setKey("SaverMetals", "7");
  if (keyAtMicros >= 0) r.hp.backend.schedule(keyAtMicros, Key('k'));
  Outcome out;
  bool looked = false;
  r.hp.backend.setFrameObserver([&](const platform::IndexedSurface& s, const platform::ColourTable&, std::int64_t t) {
    if (looked || t < lookAtMicros) return;
    looked = true;
    for (int y = 0; y < s.height() && !out.drewSomething; ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.row(y)[x] != platform::kBlack) {
          out.drewSomething = true;
          break;
        }
  });
  out.status = r.run("/s");
  out.endedAt = r.endedAtMicros;
  out.liveObjects = r.hp.platform.gdi().liveObjectCount();
  out.timerEntries = r.saver->timerEntries();
  out.palettePushes = r.hp.backend.paletteChangingPresents();
  return out;
}

struct SoakCase {
  int module;
  int speed;
  int width;
  int height;
};

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  const SoakCase& c = info.param;
  return std::string(ModuleName(c.module)) + "_speed" + std::to_string(c.speed) + "_" + std::to_string(c.width) +
         "x" + std::to_string(c.height);
}

class ModdSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(ModdSoak, SixtySecondsThenAKeyEndsItAtTheNextYield) {
  const SoakCase c = GetParam();
  // The key falls at an odd moment after 60 virtual seconds of drawing; the
  // backend's stop is only a backstop.
  const std::int64_t keyAt = 60'000'000 + 12'345;
  const Outcome out = RunSaver(c.module, c.speed, c.width, c.height, keyAt, 70'000'000, 59'000'000);
  EXPECT_EQ(out.status, 0);
  EXPECT_GE(out.endedAt, keyAt);
  EXPECT_LE(out.endedAt, keyAt + LongestGapBetweenYieldsMicros(c.speed));
  EXPECT_EQ(out.liveObjects, 0u) << "every pen and the palette deleted";
  EXPECT_EQ(out.timerEntries, 1) << "an endless module is entered once";
  EXPECT_TRUE(out.drewSomething);
  EXPECT_GT(out.palettePushes, 100u) << "the palette kept moving";
}

std::vector<SoakCase> SoakCases() {
  std::vector<SoakCase> cases;
  for (int module : {kCosmicCage, kElectricPizza, kWarped})
    for (int speed = 0; speed <= 3; ++speed)
      for (auto [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{1080, 1920}})
        cases.push_back(SoakCase{module, speed, w, h});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modules, ModdSoak, ::testing::ValuesIn(SoakCases()), CaseName);

class ModdOddScreens : public ::testing::TestWithParam<SoakCase> {};

TEST_P(ModdOddScreens, FiveSecondsWithoutACrash) {
  const SoakCase c = GetParam();
  const Outcome out = RunSaver(c.module, c.speed, c.width, c.height, -1, 5'000'000, 4'000'000);
  EXPECT_EQ(out.status, 0);
  EXPECT_GE(out.endedAt, 5'000'000) << "ran until the backend stopped it";
  EXPECT_LE(out.endedAt, 5'000'000 + LongestGapBetweenYieldsMicros(c.speed));
  EXPECT_EQ(out.liveObjects, 0u);
  EXPECT_EQ(out.timerEntries, 1);
  EXPECT_GT(out.palettePushes, 0u);
}

std::vector<SoakCase> OddScreenCases() {
  std::vector<SoakCase> cases;
  // 1 x 480: MaxX 0 with a real sweep; 1 x 1 to 3 x 3: CenterX and CenterY 0 or 1.
  for (int module : {kCosmicCage, kElectricPizza, kWarped})
    for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}, std::pair{1, 480}, std::pair{7680, 4320}})
      cases.push_back(SoakCase{module, 3, w, h});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modules, ModdOddScreens, ::testing::ValuesIn(OddScreenCases()), CaseName);

}  // namespace
}  // namespace auralith
