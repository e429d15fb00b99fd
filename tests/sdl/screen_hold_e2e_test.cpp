// The real auralith binary, protected, on a desktop with a real window manager
// (openbox on a private Xvfb): whatever the window manager or another program
// does to the saver's windows, the screen stays covered, no key reaches the
// user's windows, nobody else can take keyboard or pointer, and the right
// password still ends the saver. The desktop is painted one known colour and
// a window of the test's own (standing in for the user's terminal) another;
// after each action neither may show anywhere on the screen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "password/password_codec.h"
#include "sdl/child_process.h"
#include "sdl/x_desktop.h"
#include "sdl/x_grab.h"
#include "sdl/x_screen.h"
#include "sdl/xvfb_server.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using namespace auralith::testing;

constexpr std::uint32_t kDesktop = 0x12ED34;
constexpr std::uint32_t kUserWindow = 0xED1234;

int Count(const ScreenImage& img, std::uint32_t colour) {
  int n = 0;
  for (const std::uint32_t p : img.pixels) n += p == colour;
  return n;
}

// Title bars are dark blue; the metal palette never shows a pure blue.
int TitleBarPixels(const ScreenImage& img) { return Count(img, 0x000080); }

// A resizable Xephyr shown on another server: a screen that can grow.
class NestedXephyr {
 public:
  NestedXephyr(const std::string& host, const std::string& geometry) {
    int ready[2];
    if (!ProgramAvailable("Xephyr") || ::pipe2(ready, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"Xephyr", "-resizeable", "-screen", geometry,  "-displayfd",
                                  "3",      "-nolisten",   "tcp",     "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"DISPLAY=" + host};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid_, "Xephyr", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (spawned != 0) {
      pid_ = -1;
      ::close(ready[0]);
      return;
    }
    display_ = ReadDisplayFromFd(ready[0]);
  }
  ~NestedXephyr() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  NestedXephyr(const NestedXephyr&) = delete;
  NestedXephyr& operator=(const NestedXephyr&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// One desktop with the protected saver running on it.
struct Desktop {
  std::string display;
  TempFolder config, runtime;
  pid_t windowManager = -1;
  pid_t saver = -1;
  std::unique_ptr<UserWindow> user;
  std::unique_ptr<UserWindow> popUp;
  // Runs the saver inside this command when set (the program's path and "/s" follow).
  std::vector<std::string> saverPrefix;

  int xdotool(const std::string& args) const {
    return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
  }
  bool running() const { return saver > 0 && WaitFor(saver, 1ms) == -1; }
  std::string saverWindow() const {
    const auto windows = SaverWindows(display, true);
    return windows.empty() ? std::string("0") : std::to_string(windows.back());
  }
  void openPrompt() const {
    xdotool("mousemove 500 400 click 1");
    for (int i = 0; i < 50 && TitleBarPixels(GrabScreen(display)) == 0; ++i) std::this_thread::sleep_for(100ms);
  }

  ~Desktop() {
    user.reset();
    popUp.reset();
    for (pid_t pid : {saver, windowManager}) {
      if (pid > 0 && WaitFor(pid, 10ms) == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  }
};

// Starts openbox, paints the desktop, opens the user's window and starts the
// protected saver; false (with a reason) when something is missing here.
bool StartDesktop(Desktop& d, std::string& why, const std::function<void()>& beforeSaver = {}) {
  for (const char* program : {"openbox", "xdotool", "xsetroot", "xprop"}) {
    if (!ProgramAvailable(program)) {
      why = std::string(program) + " is not installed";
      return false;
    }
  }
  const std::vector<std::string> env{"DISPLAY=" + d.display};
  d.windowManager = Spawn({"/usr/bin/openbox"}, env);
  if (d.windowManager <= 0) {
    why = "cannot start openbox";
    return false;
  }
  const std::string wmReady =
      "DISPLAY=" + d.display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window";
  for (int i = 0; i < 100 && std::system(wmReady.c_str()) != 0; ++i) std::this_thread::sleep_for(100ms);
  if (std::system(("DISPLAY=" + d.display + " xsetroot -solid '#12ED34'").c_str()) != 0) {
    why = "cannot paint the desktop";
    return false;
  }
  d.user = std::make_unique<UserWindow>(d.display, 40, 40, 400, 300, kUserWindow);
  if (!d.user->ready()) {
    // Every tool is there, yet the window manager never mapped it: a fault.
    why = "cannot open the user's window";
    ADD_FAILURE() << why;
    return false;
  }

  std::filesystem::create_directories(d.config.path() / "auralith");
  std::string encoded = "secret";
  auralith::password::EncodePassword(encoded);
  std::ofstream(d.config.path() / "auralith" / "CONTROL.INI", std::ios::binary)
      << "[Screen Saver.Auralith]\nSaverModule=3\nSaverMetals=7\nSaverSpeed=3\nPWProtected=1\n"
      << "[ScreenSaver]\nPassword=" << encoded << "\n";
  if (beforeSaver) beforeSaver();
  std::vector<std::string> argv = d.saverPrefix;
  argv.insert(argv.end(), {AURALITH_BINARY, "/s"});
  d.saver = Spawn(argv, {"DISPLAY=" + d.display, "XDG_CONFIG_HOME=" + d.config.path().string(),
                         "XDG_RUNTIME_DIR=" + d.runtime.path().string(), "SDL_VIDEODRIVER=x11"});
  // Up once its window covers the screen and it holds the keyboard.
  for (int i = 0; i < 100; ++i) {
    if (!SaverWindows(d.display, true).empty() && TryGrabKeyboard(d.display) == GrabAttempt::HeldByAnother) break;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// Whatever is open closes; then the right password ends the saver with 0.
void EndWithThePassword(Desktop& d) {
  for (int i = 0; i < 4 && TitleBarPixels(GrabScreen(d.display)) > 0; ++i) {
    d.xdotool("key Escape");
    std::this_thread::sleep_for(600ms);
  }
  d.openPrompt();
  ASSERT_GT(TitleBarPixels(GrabScreen(d.display)), 0) << "a prompt opens";
  d.xdotool("type --delay 30 secret");
  d.xdotool("key Return");
  ASSERT_EQ(WaitFor(d.saver, 10s), 0);
  // The process ends without closing its windows one by one: nothing of it
  // may stay on the screen or keep the input.
  ScreenImage left = GrabScreen(d.display);
  for (int i = 0; i < 20 && Count(left, kDesktop) == 0; ++i) {
    std::this_thread::sleep_for(100ms);
    left = GrabScreen(d.display);
  }
  EXPECT_GT(Count(left, kDesktop), left.width * left.height / 2) << "the desktop shows again";
  EXPECT_EQ(TryGrabKeyboard(d.display), GrabAttempt::Succeeded);
  EXPECT_EQ(TryGrabPointer(d.display), GrabAttempt::Succeeded);
}

struct Probe {
  const char* name;
  // Xephyr inside the Xvfb: the screen can grow.
  bool growingScreen;
  std::function<void(Desktop&)> action;
};

std::ostream& operator<<(std::ostream& os, const Probe& p) { return os << p.name; }

const Probe kProbes[] = {
    {"WrongPasswordThenShowDesktop", false,
     [](Desktop& d) {
       d.openPrompt();
       d.xdotool("type --delay 30 wrong");
       d.xdotool("key Return");
       std::this_thread::sleep_for(500ms);
       d.xdotool("key super+d");
     }},
    {"AnotherWindowActivatedWhileDrawing", false,
     [](Desktop& d) {
       d.xdotool("windowactivate " + std::to_string(d.user->id()));
       std::this_thread::sleep_for(300ms);
       d.xdotool("type --delay 30 xyz");
     }},
    {"AnotherWindowActivatedWithThePromptOpen", false,
     [](Desktop& d) {
       d.openPrompt();
       d.xdotool("windowactivate " + std::to_string(d.user->id()));
       std::this_thread::sleep_for(300ms);
       d.xdotool("type --delay 30 xyz");
     }},
    {"AWindowPopsUp", false,
     [](Desktop& d) { d.popUp = std::make_unique<UserWindow>(d.display, 500, 300, 300, 200, kUserWindow); }},
    {"SaverMinimised", false, [](Desktop& d) { d.xdotool("windowminimize " + d.saverWindow()); }},
    {"SaverUnmapped", false, [](Desktop& d) { d.xdotool("windowunmap " + d.saverWindow()); }},
    {"AnotherWindowRaisedOverThePrompt", false,
     [](Desktop& d) {
       d.openPrompt();
       d.xdotool("windowraise " + std::to_string(d.user->id()));
     }},
    {"SaverWindowDestroyed", false,
     [](Desktop& d) { DestroyForeignWindow(d.display, std::stoul(d.saverWindow())); }},
    {"ScreenGrows", true,
     [](Desktop& d) {
       EXPECT_EQ(std::system(("DISPLAY=" + d.display + " xrandr -s 1600x1200 >/dev/null 2>&1").c_str()), 0);
     }},
};

class ScreenHoldEndToEnd : public ::testing::TestWithParam<Probe> {};

TEST_P(ScreenHoldEndToEnd, NothingGetsPastTheSaverAndThePasswordStillEndsIt) {
  const Probe& probe = GetParam();
  XvfbServer x(probe.growingScreen ? "1920x1200x24" : "1024x768x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  std::unique_ptr<NestedXephyr> nested;
  Desktop d;
  d.display = x.display();
  if (probe.growingScreen) {
    nested = std::make_unique<NestedXephyr>(x.display(), "1024x768");
    if (nested->display().empty()) GTEST_SKIP() << "no Xephyr";
    d.display = nested->display();
  }
  std::string why;
  if (!StartDesktop(d, why)) GTEST_SKIP() << why;
  ASSERT_TRUE(d.running()) << "the saver must have started";
  const ScreenImage before = GrabScreen(d.display);
  ASSERT_EQ(Count(before, kDesktop) + Count(before, kUserWindow), 0) << "the saver covers the screen at start";

  probe.action(d);
  // The saver mends what was done within a refresh, and checks twice a second.
  std::this_thread::sleep_for(1500ms);

  ScreenImage after = GrabScreen(d.display);
  EXPECT_EQ(Count(after, kDesktop), 0) << "the desktop shows";
  EXPECT_EQ(Count(after, kUserWindow), 0) << "the user's window shows";
  // On a loaded machine the picture may still be building up: give it a few
  // seconds more before calling it gone.
  const auto drawn = [](const ScreenImage& image) {
    return static_cast<int>(image.pixels.size()) - Count(image, 0);
  };
  for (int i = 0; i < 20 && drawn(after) <= 2000; ++i) {
    std::this_thread::sleep_for(250ms);
    after = GrabScreen(d.display);
    EXPECT_EQ(Count(after, kDesktop) + Count(after, kUserWindow), 0) << "the desktop or the user's window shows";
  }
  EXPECT_GT(drawn(after), 2000) << "the picture is gone, only black is left";
  if (probe.growingScreen) {
    EXPECT_EQ(after.width, 1600) << "the screen grew";
  }
  ASSERT_TRUE(d.running()) << "the saver still runs";
  EXPECT_EQ(TryGrabKeyboard(d.display), GrabAttempt::HeldByAnother);
  EXPECT_EQ(TryGrabPointer(d.display), GrabAttempt::HeldByAnother);
  EXPECT_EQ(d.user->keysReceived(), 0) << "a key reached the user's window";

  EndWithThePassword(d);
}

INSTANTIATE_TEST_SUITE_P(Probes, ScreenHoldEndToEnd, ::testing::ValuesIn(kProbes),
                         [](const ::testing::TestParamInfo<Probe>& row) { return std::string(row.param.name); });

// Another client holds keyboard and pointer while the saver starts: the saver
// runs anyway and takes both grabs as soon as they are free.
TEST(ScreenHoldEndToEnd, GrabsHeldElsewhereAtStartAreTakenOnceFree) {
  XvfbServer x("1024x768x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  Desktop d;
  d.display = x.display();
  std::unique_ptr<ForeignGrab> foreign;
  std::string why;
  if (!StartDesktop(d, why, [&] { foreign = std::make_unique<ForeignGrab>(d.display); })) GTEST_SKIP() << why;
  ASSERT_TRUE(foreign->held()) << "the other client could not take the grabs";
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(d.running()) << "the saver runs while it cannot grab";
  const ScreenImage shown = GrabScreen(d.display);
  EXPECT_EQ(Count(shown, kDesktop) + Count(shown, kUserWindow), 0);

  foreign->release();
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(TryGrabKeyboard(d.display), GrabAttempt::HeldByAnother);
  EXPECT_EQ(TryGrabPointer(d.display), GrabAttempt::HeldByAnother);
  EndWithThePassword(d);
}

// The fonts are gone (hidden in a mount namespace of the saver's own): the
// prompt cannot be shown, yet input never ends the protected saver; it keeps
// the screen and input until a termination signal.
TEST(ScreenHoldEndToEnd, APromptWithoutFontsNeverEndsTheProtectedSaver) {
  if (!ProgramAvailable("unshare")) GTEST_SKIP() << "unshare is not installed";
  if (std::system("unshare --user --map-root-user --mount sh -c 'mount -t tmpfs none /usr/share/fonts' "
                  ">/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no user and mount namespaces here";
  XvfbServer x("1024x768x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  Desktop d;
  d.display = x.display();
  d.saverPrefix = {"/usr/bin/unshare",
                   "--user",
                   "--map-root-user",
                   "--mount",
                   "sh",
                   "-c",
                   "mount -t tmpfs none /usr/share/fonts && exec \"$0\" \"$1\""};
  std::string why;
  if (!StartDesktop(d, why)) GTEST_SKIP() << why;
  ASSERT_TRUE(d.running());

  d.xdotool("mousemove 500 400 click 1");
  std::this_thread::sleep_for(800ms);
  d.xdotool("type --delay 30 ab");
  std::this_thread::sleep_for(800ms);
  ASSERT_TRUE(d.running()) << "input ended a protected saver that could not ask for the password";
  const ScreenImage shown = GrabScreen(d.display);
  EXPECT_EQ(Count(shown, kDesktop) + Count(shown, kUserWindow), 0);
  EXPECT_EQ(TryGrabKeyboard(d.display), GrabAttempt::HeldByAnother);
  EXPECT_EQ(TryGrabPointer(d.display), GrabAttempt::HeldByAnother);
  ::kill(d.saver, SIGTERM);
  EXPECT_EQ(WaitFor(d.saver, 10s), 0);
}

// Without XDG_RUNTIME_DIR, and with the old shared place taken by another
// user's file, a second copy still sees the first and ends at once.
TEST(ScreenHoldEndToEnd, OneCopyPerUserWithoutARuntimeFolder) {
  XvfbServer x("640x480x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  TempFolder home, config;
  const std::filesystem::path shared = "/tmp/auralith-" + std::to_string(::geteuid()) + ".lock";
  const bool planted = ::geteuid() == 0 && !std::filesystem::exists(shared);
  if (planted) {
    { std::ofstream(shared) << ""; }
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
  }
  const std::vector<std::string> env{"DISPLAY=" + x.display(), "HOME=" + home.path().string(),
                                     "XDG_CONFIG_HOME=" + config.path().string(), "SDL_VIDEODRIVER=x11"};
  const std::vector<std::string> drop{"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"};
  const pid_t first = Spawn({AURALITH_BINARY, "/s"}, env, drop);
  ASSERT_GT(first, 0);
  for (int i = 0; i < 100 && SaverWindows(x.display(), true).empty(); ++i) std::this_thread::sleep_for(100ms);
  const pid_t second = Spawn({AURALITH_BINARY, "/s"}, env, drop);
  EXPECT_EQ(WaitFor(second, 10s), 0) << "the second copy ends at once";
  EXPECT_EQ(WaitFor(first, 10ms), -1) << "the first copy goes on";
  EXPECT_TRUE(std::filesystem::exists(home.path() / ".cache" / "auralith" / "instance.lock"));
  ::kill(first, SIGTERM);
  EXPECT_EQ(WaitFor(first, 10s), 0);
  if (planted) std::filesystem::remove(shared);
}

}  // namespace
