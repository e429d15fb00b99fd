// The real XScreenSaver on a private Xvfb with a throw-away HOME whose
// .xscreensaver lists only Auralith, with the line the host's settings dialog
// writes back from our settings description: activating it shows moving metal
// from our hack in the host's window, with the choices of that line, deactivating it ends our process with status
// 0 and leaves none behind. XScreenSaver launches no hacks for root, so as root the host runs as "nobody". A small
// shell wrapper between host and hack passes the host's SIGTERM on and writes the hack's pid and exit status where
// the test can read them (the host itself exits before it could report them).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sdl/x_screen.h"
#include "sdl/xvfb_server.h"
#include "support/host_settings_xml.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using auralith::testing::CountMetalPixels;
using auralith::testing::GrabScreen;
using auralith::testing::ProgramAvailable;
using auralith::testing::ScreenImage;
using auralith::testing::TempFolder;
using auralith::testing::XvfbServer;
namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// As root the programs run as nobody; otherwise as they are.
std::vector<std::string> AsHostUser(std::vector<std::string> argv) {
  if (::geteuid() != 0) return argv;
  std::vector<std::string> wrapped{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<char*> a, e;
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), e.data()) == 0 ? pid : -1;
}

int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  const pid_t pid = Spawn(argv, env);
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ends what the test started, should an assertion leave it running.
struct Reaper {
  pid_t pid = -1;
  ~Reaper() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

bool Exists(pid_t pid) {
  // A zombie nobody reaps has ended too.
  const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return false;
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

TEST(XScreenSaverEndToEnd, ActivateShowsMovingMetalFromOurHackAndDeactivateEndsItWithStatusZero) {
  if (!ProgramAvailable("xscreensaver") || !ProgramAvailable("xscreensaver-command"))
    GTEST_SKIP() << "xscreensaver is not installed";
  if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "root without setpriv";
  XvfbServer x("640x480x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();

  // Neutron Star, all metals, fastest, chosen in the host's dialog and saved;
  // CONTROL.INI's own choice (module 0 with metals 0) would look nearly black.
  const auto parameters =
      auralith::testing::ReadHostParameters(Slurp(fs::path(AURALITH_SOURCE_DIR) / "desktop" / "auralith.xml"));
  std::vector<std::size_t> choice;
  for (const auto& p : parameters) {
    if (p.kind != auralith::testing::HostParameter::Kind::Select) continue;
    const std::string wanted = p.id == "module" ? "module-3" : p.id == "metals" ? "metals-7" : "speed-3";
    const auto at = std::find(p.ids.begin(), p.ids.end(), wanted);
    ASSERT_NE(at, p.ids.end()) << wanted;
    choice.push_back(static_cast<std::size_t>(at - p.ids.begin()));
  }
  std::string words;
  for (const std::string& w : auralith::testing::HostWriteBack(parameters, choice)) words += " " + w;
  ASSERT_EQ(words, " --root --module 3 --metals 7 --speed 3");

  TempFolder home("auralith-xss");
  // The hack runs as another user, who must reach the wrapper and settings.
  ::chmod(home.path().c_str(), 0755);
  fs::create_directories(home.path() / "config" / "auralith");
  std::ofstream(home.path() / "config" / "auralith" / "CONTROL.INI")
      << "[Screen Saver.Auralith]\nSaverModule=0\nSaverMetals=0\nSaverSpeed=0\n";
  const fs::path wrapper = home.path() / "hack.sh";
  const fs::path pidFile = home.path() / "hack.pid";
  const fs::path statusFile = home.path() / "hack.status";
  std::ofstream(wrapper) << "#!/bin/sh\n"
                         << "trap 'kill -TERM $child' TERM\n"
                         << AURALITH_BINARY << " \"$@\" &\n"
                         << "child=$!\n"
                         << "echo $child > " << pidFile << "\n"
                         << "wait $child\nstatus=$?\n"
                         << "if kill -0 $child 2>/dev/null; then wait $child; status=$?; fi\n"
                         << "echo $status > " << statusFile << "\n";
  ::chmod(wrapper.c_str(), 0755);
  std::ofstream(home.path() / ".xscreensaver") << "mode: one\nselected: 0\nlock: False\nsplash: False\n"
                                                  "fade: False\nunfade: False\ntimeout: 0:30:00\n"
                                                  "programs: \\\n  "
                                               << wrapper.string() << words << " \\n\\\n";
  if (::geteuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
      ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    ASSERT_EQ(::chown(home.path().c_str(), 65534, 65534), 0);
  }
  const std::vector<std::string> env{"DISPLAY=" + x.display(), "HOME=" + home.path().string(),
                                     "XDG_CONFIG_HOME=" + (home.path() / "config").string(), "PATH=/usr/bin:/bin",
                                     "XSCREENSAVER_WINDOW="};

  Reaper host{Spawn(AsHostUser({"xscreensaver", "-no-splash"}), env)};
  ASSERT_GT(host.pid, 0);
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(RunToEnd(AsHostUser({"xscreensaver-command", "-activate"}), env), 0);
  for (int i = 0; i < 100 && Slurp(pidFile).empty(); ++i) std::this_thread::sleep_for(50ms);
  const std::string pidText = Slurp(pidFile);
  ASSERT_FALSE(pidText.empty()) << "the host never started our hack";
  const pid_t hack = static_cast<pid_t>(std::stol(pidText));
  // The picture builds up as the module draws; on a loaded machine that takes
  // a while, so wait for it (a limit, not a timing assertion).
  std::this_thread::sleep_for(1000ms);
  ScreenImage first = GrabScreen(x.display());
  for (int i = 0; i < 60 && CountMetalPixels(first) <= 640 * 480 / 8; ++i) {
    std::this_thread::sleep_for(250ms);
    first = GrabScreen(x.display());
  }
  ASSERT_TRUE(Exists(hack)) << "our hack must still run; status " << Slurp(statusFile);

  std::this_thread::sleep_for(500ms);
  const ScreenImage second = GrabScreen(x.display());
  ASSERT_EQ(second.width, 640);
  EXPECT_GT(CountMetalPixels(second), 640 * 480 / 8) << "metal-coloured pixels on the host's window";
  int changed = 0;
  for (std::size_t i = 0; i < first.pixels.size() && i < second.pixels.size(); ++i)
    changed += first.pixels[i] != second.pixels[i];
  EXPECT_GT(changed, 1000) << "the colours flow between two screenshots";

  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(RunToEnd(AsHostUser({"xscreensaver-command", "-deactivate"}), env), 0);
  for (int i = 0; i < 100 && Slurp(statusFile).empty(); ++i) std::this_thread::sleep_for(50ms);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  EXPECT_EQ(Slurp(statusFile), "0\n") << "our hack's exit status";
  std::printf("ended %lld ms after -deactivate\n", static_cast<long long>(took.count()));
  for (int i = 0; i < 50 && Exists(hack); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(Exists(hack)) << "no Auralith process remains";
}

}  // namespace
