// The real binary in hosted mode on a private Xvfb: drawing into a window the
// test made, as a screen-saver host would, found by "--window-id" or by
// "--root" with XSCREENSAVER_WINDOW. It opens no window of its own, grabs
// nothing, starts afresh at a new size when the window is resized, and ends
// with status 0 when the window is destroyed or on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sdl/child_process.h"
#include "sdl/x_host_window.h"
#include "sdl/x_windows.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::testing::WaitFor;

// Runs the real program with the given environment; an inherited
// XSCREENSAVER_WINDOW never leaks in from the test's own surroundings.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  return auralith::testing::Spawn(argv, extraEnv, {"XSCREENSAVER_WINDOW"});
}

using namespace std::chrono_literals;
using auralith::testing::CountMetalPixels;
using auralith::testing::HostWindow;
using auralith::testing::ScreenImage;
using auralith::testing::TempFolder;
using auralith::testing::XvfbServer;

// Ends a process the test started should an assertion leave it running.
struct Reaper {
  pid_t pid = -1;
  ~Reaper() {
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// Silver grey, gold and copper all have red >= green >= blue; counted in the
// rectangle x0 <= x < x1, y0 <= y < y1.
int CountChanged(const ScreenImage& a, const ScreenImage& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Session {
  XvfbServer x{"800x600x24"};
  TempFolder config{"auralith-hosted-test"}, runtime{"auralith-hosted-test"};
  std::filesystem::path ini;
  std::vector<std::string> env;
  explicit Session(const std::string& iniText) {
    std::filesystem::create_directories(config.path() / "auralith");
    ini = config.path() / "auralith" / "CONTROL.INI";
    std::ofstream(ini, std::ios::binary) << iniText;
    env = {"DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + config.path().string(),
           "XDG_RUNTIME_DIR=" + runtime.path().string()};
  }
};

const std::string kMetalIni = "[Screen Saver.Auralith]\nSaverModule=3\nSaverMetals=7\nSaverSpeed=3\n";

TEST(HostedEndToEnd, DrawsIntoTheWindowByIdFollowsAResizeAndEndsWhenTheWindowGoes) {
  Session s(kMetalIni);
  if (!s.x.running()) GTEST_SKIP() << "no Xvfb: " << s.x.failure();
  HostWindow window(s.x.display(), 320, 200);
  ASSERT_TRUE(window.ready());

  Reaper saver{Spawn({AURALITH_BINARY, "--window-id", Hex(window.id())}, s.env)};
  ASSERT_GT(saver.pid, 0);
  std::this_thread::sleep_for(2500ms);
  ASSERT_EQ(WaitFor(saver.pid, 10ms), -1) << "it must still run";

  const ScreenImage first = window.grab();
  std::this_thread::sleep_for(500ms);
  const ScreenImage second = window.grab();
  ASSERT_EQ(second.width, 320);
  EXPECT_GT(CountMetalPixels(second, 0, 0, 320, 200), 320 * 200 / 50) << "metal-coloured pixels in the window";
  EXPECT_GT(CountChanged(first, second), 300) << "the colours flow between two pictures";
  // The host's window is the only one, and the host keeps pointer and keyboard to itself.
  EXPECT_EQ(auralith::testing::MappedTopLevels(s.x.display()).size(), 1u);
  EXPECT_FALSE(auralith::testing::PointerGrabbedElsewhere(s.x.display()));
  EXPECT_FALSE(auralith::testing::KeyboardGrabbedElsewhere(s.x.display()));

  // Larger: the part that was not there before gets drawn by the fresh start.
  window.resize(640, 480);
  std::this_thread::sleep_for(3s);
  ASSERT_EQ(WaitFor(saver.pid, 10ms), -1) << "a resize must not end it";
  const ScreenImage larger = window.grab();
  ASSERT_EQ(larger.width, 640);
  EXPECT_GT(CountMetalPixels(larger, 320, 200, 640, 480), 320 * 280 / 50) << "the new part of the window";

  window.destroy();
  EXPECT_EQ(WaitFor(saver.pid, 5s), 0) << "128 + n is a death by signal n; -1 still running";
  EXPECT_EQ(Slurp(s.ini), kMetalIni);
}

TEST(HostedEndToEnd, RootTakesTheWindowFromTheEnvironmentTheCommandLineOverridesControlIniAndSigtermEndsIt) {
  // CONTROL.INI chooses an empty-looking run (module 0 with metals 0); the words choose the metal one.
  const std::string ini = "[Screen Saver.Auralith]\nSaverModule=0\nSaverMetals=0\nSaverSpeed=0\n";
  Session s(ini);
  if (!s.x.running()) GTEST_SKIP() << "no Xvfb: " << s.x.failure();
  HostWindow window(s.x.display(), 400, 300);
  ASSERT_TRUE(window.ready());
  std::vector<std::string> env = s.env;
  env.push_back("XSCREENSAVER_WINDOW=" + std::to_string(window.id()));  // decimal this time

  Reaper saver{Spawn({AURALITH_BINARY, "-root", "--module", "3", "--metals", "7", "--speed", "3"}, env)};
  ASSERT_GT(saver.pid, 0);
  std::this_thread::sleep_for(2500ms);
  ASSERT_EQ(WaitFor(saver.pid, 10ms), -1) << "it must still run";
  const ScreenImage first = window.grab();
  std::this_thread::sleep_for(500ms);
  const ScreenImage second = window.grab();
  // Module 3 fills about a third of the window with metal; CONTROL.INI's own
  // choice would leave it under a fiftieth.
  EXPECT_GT(CountMetalPixels(second, 0, 0, 400, 300), 400 * 300 / 8) << "the module of the command line";
  EXPECT_GT(CountChanged(first, second), 300);

  // Stopped and continued as a host does around its unlock dialog: it goes on.
  ::kill(saver.pid, SIGSTOP);
  std::this_thread::sleep_for(700ms);
  ::kill(saver.pid, SIGCONT);
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(WaitFor(saver.pid, 10ms), -1);
  const ScreenImage third = window.grab();
  std::this_thread::sleep_for(300ms);
  EXPECT_GT(CountChanged(third, window.grab()), 300) << "drawing goes on after SIGCONT";

  const auto sent = std::chrono::steady_clock::now();
  ::kill(saver.pid, SIGTERM);
  const int status = WaitFor(saver.pid, 5s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  EXPECT_EQ(status, 0) << "128 + n is a death by signal n; -1 still running";
  std::printf("ended %lld ms after SIGTERM\n", static_cast<long long>(took.count()));
  EXPECT_EQ(Slurp(s.ini), ini) << "the overrides are for this run only";
  EXPECT_TRUE(window.ready());
}

TEST(HostedEndToEnd, DrawsIntoAThirtyTwoBitTrueColourWindow) {
  Session s(kMetalIni);
  if (!s.x.running()) GTEST_SKIP() << "no Xvfb: " << s.x.failure();
  HostWindow window(s.x.display(), 320, 200, 32);
  if (!window.ready()) GTEST_SKIP() << "no 32-bit true-colour visual on this server";
  Reaper saver{Spawn({AURALITH_BINARY, "--window-id", std::to_string(window.id())}, s.env)};
  ASSERT_GT(saver.pid, 0);
  std::this_thread::sleep_for(2500ms);
  ASSERT_EQ(WaitFor(saver.pid, 10ms), -1) << "it must still run";
  const ScreenImage first = window.grab();
  std::this_thread::sleep_for(500ms);
  const ScreenImage second = window.grab();
  EXPECT_GT(CountMetalPixels(second, 0, 0, 320, 200), 320 * 200 / 8);
  EXPECT_GT(CountChanged(first, second), 300);
  ::kill(saver.pid, SIGINT);
  EXPECT_EQ(WaitFor(saver.pid, 5s), 0);
}

TEST(HostedEndToEnd, APaletteVisualIsRefusedWithStatusOne) {
  XvfbServer x("640x480x8");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  HostWindow window(x.display(), 100, 100);
  ASSERT_TRUE(window.ready());
  TempFolder config{"auralith-hosted-test"};
  Reaper run{Spawn({AURALITH_BINARY, "--window-id", Hex(window.id())},
                   {"DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + config.path().string()})};
  ASSERT_GT(run.pid, 0);
  EXPECT_EQ(WaitFor(run.pid, 5s), 1);
}

TEST(HostedEndToEnd, AWindowThatDoesNotExistOrNoWindowAtAllIsAnErrorWithStatusOne) {
  Session s(kMetalIni);
  if (!s.x.running()) GTEST_SKIP() << "no Xvfb: " << s.x.failure();
  const std::vector<std::vector<std::string>> commands{{AURALITH_BINARY, "--window-id", "0x7ffffff"},
                                                       {AURALITH_BINARY, "--window-id", "zero"},
                                                       {AURALITH_BINARY, "--root"}};
  for (const auto& command : commands) {
    Reaper run{Spawn(command, s.env)};
    ASSERT_GT(run.pid, 0);
    EXPECT_EQ(WaitFor(run.pid, 5s), 1) << command[1] << " " << (command.size() > 2 ? command[2] : "");
  }
}

}  // namespace
