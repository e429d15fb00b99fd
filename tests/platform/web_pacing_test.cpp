// The browser backend's pacing rule, on made-up clocks: when the program
// suspends, for how long, and when it gives up catching up.
#include "platform/backends/web/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace auralith::platform {
namespace {

constexpr double kMs = 1000.0;

TEST(WebPacing, StepsFromTheClocks) {
  struct Case {
    const char* what;
    std::int64_t virtualMicros;
    double realMicros;
    double lastYieldMicros;  // real time the page last had control
    bool reanchor;
    int millis;  // -1: no suspension
  };
  const Case cases[] = {
      {"ahead by 5 ms: suspends for the lead", 10'000, 5 * kMs, 0, false, 5},
      {"ahead by 7.9 ms: whole milliseconds only", 10'000, 2.1 * kMs, 0, false, 7},
      {"ahead by under 1 ms: goes on", 10'000, 9.5 * kMs, 0, false, -1},
      {"even, but 50 ms since the page ran: lets it run", 60'000, 60 * kMs, 10 * kMs, false, 0},
      {"even, 49 ms since the page ran: goes on", 60'000, 60 * kMs, 11 * kMs, false, -1},
      {"200 ms behind: catches up without suspending", 100'000, 300 * kMs, 280 * kMs, false, -1},
  };
  for (const Case& c : cases) {
    WebPacing pacing(0);
    pacing.resumed(c.lastYieldMicros);
    EXPECT_EQ(pacing.step(c.virtualMicros, c.realMicros, c.reanchor).millis, c.millis) << c.what;
  }
}

TEST(WebPacing, TiedAfreshOnlyFarBehindOrAfterAHiddenTab) {
  // Behind by `behindMicros` at real time 400 ms; then 10 ms more of virtual
  // time at the same moment. Tied afresh, that is a 10 ms lead; otherwise
  // the lost time is made up first and nothing suspends.
  struct Case {
    const char* what;
    double behindMicros;
    bool hidden;
    int millisAfter;
  };
  const Case cases[] = {
      {"300 ms behind", 300 * kMs, false, 10},
      {"251 ms behind", 251 * kMs, false, 10},
      {"200 ms behind", 200 * kMs, false, -1},
      {"100 ms behind, back from a hidden tab", 100 * kMs, true, 10},
  };
  for (const Case& c : cases) {
    WebPacing pacing(0);
    pacing.resumed(399 * kMs);
    const auto virt = static_cast<std::int64_t>(400 * kMs - c.behindMicros);
    EXPECT_EQ(pacing.step(virt, 400 * kMs, c.hidden).millis, -1) << c.what;
    EXPECT_EQ(pacing.step(virt + 10'000, 400 * kMs, false).millis, c.millisAfter) << c.what;
  }
}

// A program that sleeps `sleepMicros` of virtual time after every step of
// `workMicros` of real work, on a browser whose timers fire `lateMicros` late.
struct PacedRun {
  double maxAheadMicros = 0;
  double maxBehindMicros = 0;
  double longestWithoutPageMicros = 0;
  double endRealMicros = 0;
  int longestSuspensionMillis = -1;
};

PacedRun Simulate(double workMicros, std::int64_t sleepMicros, double lateMicros, double seconds) {
  WebPacing pacing(0);
  PacedRun run;
  double real = 0;
  double pageRan = 0;
  std::int64_t virt = 0;
  while (virt < static_cast<std::int64_t>(seconds * 1e6)) {
    real += workMicros;
    virt += sleepMicros;
    const WebPacing::Step s = pacing.step(virt, real, false);
    run.longestSuspensionMillis = std::max(run.longestSuspensionMillis, s.millis);
    if (s.millis >= 0) {
      real += s.millis * kMs + lateMicros;
      pacing.resumed(real);
      pageRan = real;
    }
    run.longestWithoutPageMicros = std::max(run.longestWithoutPageMicros, real - pageRan);
    run.maxAheadMicros = std::max(run.maxAheadMicros, static_cast<double>(virt) - real);
    run.maxBehindMicros = std::max(run.maxBehindMicros, real - static_cast<double>(virt));
  }
  run.endRealMicros = real;
  return run;
}

TEST(WebPacing, KeepsVirtualTimeBesideRealTime) {
  // Speed 2's 24 ms steps, the 60 Hz refresh, and steps far shorter than a
  // millisecond, with timers on time and 4 ms late (a browser's clamp).
  struct Case {
    double workMicros;
    std::int64_t sleepMicros;
    double lateMicros;
  };
  const Case cases[] = {{200, 24'000, 0}, {200, 24'000, 4000}, {1000, 16'667, 4000}, {5, 80, 1000}};
  for (const Case& c : cases) {
    const PacedRun r = Simulate(c.workMicros, c.sleepMicros, c.lateMicros, 60);
    SCOPED_TRACE(testing::Message() << "work " << c.workMicros << " us, sleep " << c.sleepMicros << " us, late "
                                    << c.lateMicros << " us");
    // Never ahead by more than one step, and a minute of saver takes a minute.
    EXPECT_LE(r.maxAheadMicros, static_cast<double>(c.sleepMicros) + 1000);
    EXPECT_LE(r.maxBehindMicros, c.lateMicros + c.workMicros + 1000);
    EXPECT_NEAR(r.endRealMicros, 60e6, 60e6 * 0.001 + c.lateMicros + 1000);
    EXPECT_LE(r.longestWithoutPageMicros,
              WebPacing::kYieldEveryMicros + static_cast<double>(c.sleepMicros) + c.workMicros);
  }
}

TEST(WebPacing, ASlowMachineRunsAtItsOwnPaceWithoutSpinningAhead) {
  // Each step needs more real time than it sleeps: the program is always
  // behind, so it only ever lets the page run (never sleeps), still does so
  // every 50 ms or so, and a minute of saver takes the 75 s its work needs.
  const PacedRun r = Simulate(30'000, 24'000, 0, 60);
  EXPECT_EQ(r.longestSuspensionMillis, 0);
  EXPECT_LE(r.longestWithoutPageMicros, WebPacing::kYieldEveryMicros + 30'000);
  EXPECT_NEAR(r.endRealMicros, 75e6, 30'000);
}

}  // namespace
}  // namespace auralith::platform
