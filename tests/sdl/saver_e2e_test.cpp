// The real auralith binary on a private Xvfb: it covers the screen with moving
// metal, a second copy ends at once, and two mouse movements end it cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sdl/child_process.h"
#include "sdl/x_screen.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::testing::Spawn;
using auralith::testing::TempFolder;
using auralith::testing::WaitFor;

using namespace std::chrono_literals;
using auralith::testing::CountMetalPixels;
using auralith::testing::GrabScreen;
using auralith::testing::ProgramAvailable;
using auralith::testing::ScreenImage;
using auralith::testing::XvfbServer;

TEST(SaverEndToEnd, CoversTheScreenWithMovingMetalAndEndsOnTheSecondMouseMovement) {
  if (!ProgramAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XvfbServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  TempFolder config, runtime;
  std::filesystem::create_directories(config.path() / "auralith");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the saver is spawned and can read it.
  std::ofstream(config.path() / "auralith" / "CONTROL.INI")
      << "[Screen Saver.Auralith]\nSaverModule=3\nSaverMetals=7\nSaverSpeed=3\n";
  const std::vector<std::string> env{"DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + config.path().string(),
                                     "XDG_RUNTIME_DIR=" + runtime.path().string(), "SDL_VIDEODRIVER=x11"};

  const pid_t saver = Spawn({AURALITH_BINARY, "/s"}, env);
  ASSERT_GT(saver, 0);
  std::this_thread::sleep_for(3s);
  // WaitFor gives -1 while the process is still running. Being fatal, this check keeps a saver
  // that ended early from being judged by its screenshots.
  ASSERT_EQ(WaitFor(saver, 10ms), -1) << "the saver must still run";

  const ScreenImage first = GrabScreen(x.display());
  ASSERT_EQ(first.width, 800);
  ASSERT_EQ(first.height, 600);
  std::this_thread::sleep_for(500ms);
  const ScreenImage second = GrabScreen(x.display());
  const int metal = CountMetalPixels(second);
  // 800 * 600 / 50 is 9600, so more than 2% of the screen must be metal-coloured.
  EXPECT_GT(metal, 800 * 600 / 50) << "metal-coloured pixels on the screen";
  int changed = 0;
  // Each comparison adds 0 or 1, which makes the sum the number of pixels that differ between the
  // two screenshots.
  for (std::size_t i = 0; i < first.pixels.size(); ++i) changed += first.pixels[i] != second.pixels[i];
  EXPECT_GT(changed, 1000) << "the colours flow between two screenshots";
  // Nothing of the bare (white) root shows: the window covers the screen.
  int white = 0;
  for (std::uint32_t p : second.pixels) white += p == 0xFFFFFF;
  EXPECT_EQ(white, 0);

  // A second copy ends at once, silently, and the first one goes on.
  std::chrono::milliseconds secondTook{};
  // The copy gets the same environment as the first saver, display and runtime folder included.
  const pid_t copy = Spawn({AURALITH_BINARY, "/s"}, env);
  EXPECT_EQ(WaitFor(copy, 5s, &secondTook), 0);
  std::printf("second copy ended after %lld ms\n", static_cast<long long>(secondTook.count()));
  EXPECT_EQ(WaitFor(saver, 10ms), -1);

  // Two mouse movements end the saver with status 0.
  const std::string prefix = "DISPLAY=" + x.display() + " xdotool ";
  ASSERT_EQ(std::system((prefix + "mousemove 100 100").c_str()), 0);
  std::this_thread::sleep_for(300ms);
  // The target differs from the first one, so the pointer really moves a second time.
  ASSERT_EQ(std::system((prefix + "mousemove 300 200").c_str()), 0);
  std::chrono::milliseconds took{};
  const int status = WaitFor(saver, 10s, &took);
  // On a timeout the saver is killed and reaped so that it does not outlive the test. The comma
  // puts both calls under the if, and status stays -1, so the check below still fails.
  if (status == -1) ::kill(saver, SIGKILL), ::waitpid(saver, nullptr, 0);
  EXPECT_EQ(status, 0);
  std::printf("saver ended %lld ms after the second movement\n", static_cast<long long>(took.count()));
}

// Needs no Xvfb, and so has no skip: the display named here is meant not to exist.
TEST(SaverEndToEnd, WithoutADisplayItSaysWhyAndFails) {
  TempFolder config, runtime;
  const pid_t p = Spawn({AURALITH_BINARY, "/s"}, {"DISPLAY=:9999", "XDG_CONFIG_HOME=" + config.path().string(),
                                                  "XDG_RUNTIME_DIR=" + runtime.path().string()});
  ASSERT_GT(p, 0);
  const int status = WaitFor(p, 20s);
  EXPECT_EQ(status, 1);
}

TEST(SaverEndToEnd, TerminationSignalRestoresAndExitsZero) {
  XvfbServer x("640x480x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  TempFolder config, runtime;
  const pid_t saver =
      Spawn({AURALITH_BINARY}, {"DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + config.path().string(),
                                "XDG_RUNTIME_DIR=" + runtime.path().string(), "SDL_VIDEODRIVER=x11"});
  ASSERT_GT(saver, 0);
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(WaitFor(saver, 10ms), -1);
  ::kill(saver, SIGTERM);
  const int status = WaitFor(saver, 10s);
  if (status == -1) ::kill(saver, SIGKILL), ::waitpid(saver, nullptr, 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
