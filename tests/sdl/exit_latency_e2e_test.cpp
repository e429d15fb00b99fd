// How soon the real saver ends after the movement that ends it, on a private
// Xvfb: the second pointer movement is dispatched at the module's next yield,
// so the process must be gone within one refresh (a palette push waits for it)
// plus one WaitDelay of the chosen speed, plus the time a process needs to
// tear down and be reaped. Slow and fast speeds, a palette-animation module and
// a drawing module.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "modules/drawing.h"
#include "platform/display.h"
#include "sdl/child_process.h"
#include "sdl/x_pointer.h"
#include "sdl/x_screen.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::testing::GrabScreen;
using auralith::testing::PointerMover;
using auralith::testing::ScreenImage;
using auralith::testing::Spawn;
using auralith::testing::TempFolder;
using auralith::testing::WaitFor;
using auralith::testing::XvfbServer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

constexpr Micros kRefresh{1'000'000 / auralith::platform::kRefreshHz + 1};

// What the process needs beyond the yield that sees the movement: the module's
// drawing step (a few milliseconds on this small screen), handing the desktop
// back (cursor, the desktop's saver, input), exit and reaping. That took
// 3..40 ms here, idle and with two cores saturated by busy loops and six
// end-to-end tests at once; a quarter of a second leaves a CI machine's
// scheduler room, while a saver that goes on drawing until its sweep is done
// (seconds) or whose teardown hangs still fails.
constexpr Micros kTeardownSlack = 250ms;

Micros WaitDelayOf(int speed) {
  const long long iterations = auralith::modules::DelayCountForSpeed(speed) + 1LL;
  return Micros(iterations * auralith::platform::kWaitIterationNanos / 1000);
}

// Waits for `pid` to end, polling every millisecond so the moment it was
// reaped is known to that precision. The exit status, or -1 after `limit`.
int ReapWithin(pid_t pid, std::chrono::milliseconds limit, Clock::time_point& reaped) {
  const Clock::time_point deadline = Clock::now() + limit;
  do {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      reaped = Clock::now();
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(1ms);
  } while (Clock::now() < deadline);
  return -1;
}

// Whether the screen comes to show colour (neither the black of the empty
// window nor the black and white of the bare root) on over 1% of its pixels.
bool ShowsColoursWithin(const std::string& display, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  do {
    const ScreenImage screen = GrabScreen(display);
    std::size_t coloured = 0;
    for (std::uint32_t p : screen.pixels) coloured += p != 0 && p != 0xFFFFFF;
    if (!screen.pixels.empty() && coloured > screen.pixels.size() / 100) return true;
    std::this_thread::sleep_for(200ms);
  } while (Clock::now() < deadline);
  return false;
}

struct Case {
  const char* name;
  int module;
  int speed;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string NameOf(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class ExitLatencyEndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(ExitLatencyEndToEnd, SecondMovementEndsTheSaverAtItsNextYield) {
  const Case c = GetParam();
  XvfbServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  TempFolder config, runtime;
  std::filesystem::create_directories(config.path() / "auralith");
  std::ofstream(config.path() / "auralith" / "CONTROL.INI")
      << "[Screen Saver.Auralith]\nSaverModule=" << c.module << "\nSaverMetals=7\nSaverSpeed=" << c.speed << "\n";
  const std::vector<std::string> env{"DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + config.path().string(),
                                     "XDG_RUNTIME_DIR=" + runtime.path().string(), "SDL_VIDEODRIVER=x11"};
  PointerMover pointer(x.display());
  ASSERT_TRUE(pointer.ready());

  const pid_t saver = Spawn({AURALITH_BINARY, "/s"}, env);
  ASSERT_GT(saver, 0);
  // Input counts only once the module runs: wait for its colours on the
  // screen, then a second more for its loop.
  ASSERT_TRUE(ShowsColoursWithin(x.display(), 20s)) << "the saver never drew";
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(WaitFor(saver, 10ms), -1) << "the saver must still run";

  // The first movement is only noted. Waiting two passes of the loop makes
  // sure it was seen on its own before the second one comes.
  const Micros pass = WaitDelayOf(c.speed) + kRefresh;
  pointer.moveTo(100, 100);
  std::this_thread::sleep_for(2 * pass + 300ms);
  ASSERT_EQ(WaitFor(saver, 10ms), -1) << "the first movement must not end the saver";

  const Clock::time_point sent = Clock::now();
  pointer.moveTo(300, 200);
  Clock::time_point reaped{};
  const int status = ReapWithin(saver, 10s, reaped);
  if (status == -1) ::kill(saver, SIGKILL), ::waitpid(saver, nullptr, 0);
  ASSERT_EQ(status, 0);

  const auto took = std::chrono::duration_cast<Micros>(reaped - sent);
  const Micros bound = kRefresh + WaitDelayOf(c.speed) + kTeardownSlack;
  std::printf("%s: ended %.1f ms after the second movement (WaitDelay %.1f ms, bound %.1f ms)\n", c.name,
              static_cast<double>(took.count()) / 1000.0,
              static_cast<double>(WaitDelayOf(c.speed).count()) / 1000.0,
              static_cast<double>(bound.count()) / 1000.0);
  EXPECT_LE(took, bound);
}

INSTANTIATE_TEST_SUITE_P(SlowAndFast, ExitLatencyEndToEnd,
                         ::testing::Values(Case{"LuminariumSlowest", 11, 0}, Case{"LuminariumFastest", 11, 3},
                                           Case{"NeutronStarSlowest", 3, 0}, Case{"NeutronStarFastest", 3, 3}),
                         NameOf);

}  // namespace
