// The real program's command lines as a person at a shell and a host type
// them: --help and --version answer without a display, a hosted line with a
// wrong word is refused with one line and status 1 before anything opens, and
// the host's -display is the server the hack draws on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sdl/child_process.h"
#include "sdl/x_host_window.h"
#include "sdl/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using auralith::testing::TempFolder;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ran {
  int status = -1;
  std::string out, err;
};

// No display at all: a run that tried to open a window would fail.
Ran RunWithoutDisplay(const std::string& args, const TempFolder& home) {
  const fs::path out = home.path() / "out.txt", err = home.path() / "err.txt";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XSCREENSAVER_WINDOW=0x400001 HOME='" +
                              home.path().string() + "' XDG_CONFIG_HOME='" + (home.path() / "config").string() +
                              "' '" AURALITH_BINARY "' " + args + " >'" + out.string() + "' 2>'" + err.string() +
                              "' </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

TEST(CommandLineEndToEnd, EachLineItsStatusAndItsOneLine) {
  struct Case {
    const char* args;
    int status;
    const char* out;  // the start of standard output
    const char* err;  // the whole of standard error
  };
  const Case cases[] = {
      {"--help", 0, "usage: auralith [/s]", ""},
      {"-h", 0, "usage: auralith [/s]", ""},
      {"--version", 0, "auralith " AURALITH_VERSION "\n", ""},
      {"--root --help", 0, "usage: auralith [/s]", ""},
      {"--root --modul 3", 1, "", "auralith: unknown option --modul (auralith --help lists the options)\n"},
      {"--root --bogus", 1, "", "auralith: unknown option --bogus (auralith --help lists the options)\n"},
      {"--root /c", 1, "", "auralith: unknown option /c (auralith --help lists the options)\n"},
      {"--root --metals 0", 1, "", "auralith: bad value for --metals: 0 (1..7)\n"},
      {"--root --metals 9", 1, "", "auralith: bad value for --metals: 9 (1..7)\n"},
      {"--root --speed 4", 1, "", "auralith: bad value for --speed: 4 (0..3)\n"},
      {"--root --speed 9", 1, "", "auralith: bad value for --speed: 9 (0..3)\n"},
      {"--root --module 13", 1, "", "auralith: bad value for --module: 13 (0..12 or a module's name)\n"},
      {"--root --module", 1, "", "auralith: missing value for --module\n"},
      {"--window-id 0x0", 1, "", "auralith: bad window id: 0x0\n"},
      {"-window-id", 1, "", "auralith: missing value for -window-id\n"},
  };
  for (const Case& c : cases) {
    TempFolder home("auralith-cli");
    const Ran r = RunWithoutDisplay(c.args, home);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << c.args << ": " << r.out;
    EXPECT_EQ(r.err, c.err) << c.args;
    EXPECT_FALSE(fs::exists(home.path() / "config")) << c.args << ": no settings read or written";
  }
  // The whole usage goes out, down to the hosts' flags.
  TempFolder home("auralith-cli");
  const Ran help = RunWithoutDisplay("--help", home);
  EXPECT_NE(help.out.find("-geometry G"), std::string::npos) << help.out;
}

// A display that does not exist in DISPLAY, the real one in -display, and
// every flag a stock host passes: the module shows in the host's window.
TEST(CommandLineEndToEnd, TheHostsDisplayFlagIsHonouredAndItsOtherFlagsChangeNothing) {
  auralith::testing::XvfbServer x("640x480x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  auralith::testing::HostWindow window(x.display(), 320, 240);
  ASSERT_TRUE(window.ready());
  TempFolder home("auralith-cli");
  fs::create_directories(home.path() / "config" / "auralith");
  std::ofstream(home.path() / "config" / "auralith" / "CONTROL.INI")
      << "[Screen Saver.Auralith]\nSaverModule=3\nSaverMetals=7\nSaverSpeed=3\n";
  const pid_t pid = auralith::testing::Spawn(
      {AURALITH_BINARY, "-window-id", std::to_string(window.id()), "-display", x.display(), "-fps", "-delay",
       "20000", "-install", "-visual", "default", "-mono", "-geometry", "320x240+0+0"},
      {"DISPLAY=:65000", "HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / "config").string()},
      {"XSCREENSAVER_WINDOW", "WAYLAND_DISPLAY"});
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reaper{pid};
  // The picture builds up as the module draws (a limit, not a timing assertion).
  int metal = 0;
  for (int i = 0; i < 60 && metal <= 320 * 240 / 8; ++i) {
    std::this_thread::sleep_for(250ms);
    ASSERT_EQ(auralith::testing::WaitFor(pid, 0ms), -1) << "it must still run";
    metal = 0;
    for (std::uint32_t p : window.grab().pixels) {
      const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      metal += p != 0 && r >= g && g >= b;
    }
  }
  EXPECT_GT(metal, 320 * 240 / 8) << "metal in the host's window on the -display server";
  ::kill(pid, SIGTERM);
  EXPECT_EQ(auralith::testing::WaitFor(pid, 5000ms), 0);
}

}  // namespace
