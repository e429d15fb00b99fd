// The keyboard after a message box, on a private Xvfb with and without a
// window manager: the real auralith binary in setup mode, driven with xdotool.
// A box closed with a click on its OK, or the about box closed, must leave the
// keyboard with the dialog beneath it: Tab and Enter go on working there, and
// in the change-password dialog the retyped and the corrected passwords reach
// CONTROL.INI.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/setup_dialog_layout.h"
#include "password/password_codec.h"
#include "password/password_store.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/toolkit/application.h"
#include "sdl/child_process.h"
#include "sdl/x_windows.h"
#include "sdl/xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using auralith::testing::ProgramAvailable;
using auralith::testing::Spawn;
using auralith::testing::TempFolder;
using auralith::testing::WaitFor;
using auralith::testing::XvfbServer;
namespace platform = auralith::platform;

constexpr int kW = 800, kH = 600;

struct Point {
  int x = 0, y = 0;
};

// Where the dialog's controls are, relative to the dialog's top-left corner:
// the same layout code run headless.
struct Layout {
  Point title, help, door, setPassword, cancel;
};
Layout DialogLayout(const std::filesystem::path& dir) {
  auralith::testing::SetupDialogLayout dialog(kW, kH, dir);
  auto& f = dialog.form();
  auto centre = [&](platform::Control& c) {
    const auto p = dialog.centre(c);
    return Point{p.x, p.y};
  };
  Layout l;
  l.title = centre(f.lblTitle);
  l.help = centre(f.cmdHelp);
  l.door = centre(f.imgDoorButn);
  l.cancel = centre(f.cmdCancel);
  f.LayoutOptions();
  l.setPassword = centre(f.cmdPassWord);
  return l;
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    ::pclose(p);
  }
  return out;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class Desktop {
 public:
  explicit Desktop(const std::string& display) : xdo_("DISPLAY=" + display + " xdotool ") {}

  // The visible windows titled exactly `title`, oldest first.
  std::vector<std::string> windows(const std::string& title) const {
    std::stringstream ids(Output(xdo_ + "search --onlyvisible --name '^" + title + "$' 2>/dev/null"));
    std::vector<std::string> out;
    for (std::string id; ids >> id;) out.push_back(id);
    return out;
  }
  // Waits (a start-up wait, not a measurement) until `count` such windows show.
  std::vector<std::string> waitForWindows(const std::string& title, std::size_t count) const {
    std::vector<std::string> found;
    for (int i = 0; i < 150; ++i) {
      found = windows(title);
      if (found.size() == count) return found;
      std::this_thread::sleep_for(100ms);
    }
    return found;
  }
  Geometry geometry(const std::string& id) const {
    std::stringstream lines(Output(xdo_ + "getwindowgeometry --shell " + id));
    Geometry g;
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g.x = value;
      if (key == "Y") g.y = value;
      if (key == "WIDTH") g.width = value;
      if (key == "HEIGHT") g.height = value;
    }
    return g;
  }
  bool click(int x, int y) const {
    return std::system(
               (xdo_ + "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1 sleep 0.3")
                   .c_str()) == 0;
  }
  // Keys to whatever window has the keyboard, as a user types them.
  bool keys(const std::string& names) const {
    return std::system((xdo_ + "key --delay 60 " + names + " sleep 0.3").c_str()) == 0;
  }
  // (xdotool types every argument after the text too, so nothing may follow it.)
  bool type(const std::string& text) const {
    const bool typed = std::system((xdo_ + "type --delay 60 '" + text + "'").c_str()) == 0;
    std::this_thread::sleep_for(200ms);
    return typed;
  }
  // A message box's OK: centred at its bottom, 12 pixels above the frame.
  bool clickBoxOk(const std::string& id) const {
    const Geometry g = geometry(id);
    return click(g.x + g.width / 2, g.y + g.height - 4 - 12 - 11);
  }

 private:
  std::string xdo_;
};

// Whether the desktop's stored password is `typed`, as the prompt would check it.
bool StoredPasswordIs(const std::filesystem::path& folder, const std::string& typed) {
  const platform::Profile profile(folder);
  const auto encoded = auralith::password::EncodeTyped(typed);
  return encoded && auralith::password::GetPassword(profile).view() == encoded->view();
}

// Ends a child the test started, whichever way the test leaves.
struct Reaper {
  pid_t pid = -1;
  ~Reaper() {
    if (pid > 0 && WaitFor(pid, 0ms) == -1) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

class SetupFocusEndToEnd : public ::testing::TestWithParam<bool> {};

TEST_P(SetupFocusEndToEnd, KeyboardStaysWithTheDialogAfterEveryMessageBox) {
  const bool withWindowManager = GetParam();
  if (!ProgramAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  if (withWindowManager && !ProgramAvailable("openbox")) GTEST_SKIP() << "openbox is not installed";
  XvfbServer x(std::to_string(kW) + "x" + std::to_string(kH) + "x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  TempFolder base("auralith-focus-e2e");
  const auto ini = base.path() / "config" / "auralith" / "CONTROL.INI";
  std::filesystem::create_directories(ini.parent_path());
  std::filesystem::create_directories(base.path() / "runtime");
  std::filesystem::create_directories(base.path() / "home");
  // Protection on, so " Set PassWord..." is ready once the door is open.
  std::ofstream(ini) << "[Screen Saver.Auralith]\nPWProtected=1\n";
  const Layout l = DialogLayout(base.path() / "layout");
  const std::vector<std::string> env{"DISPLAY=" + x.display(),
                                     "XDG_CONFIG_HOME=" + (base.path() / "config").string(),
                                     "XDG_RUNTIME_DIR=" + (base.path() / "runtime").string(),
                                     "HOME=" + (base.path() / "home").string(), "SDL_VIDEODRIVER=x11"};
  const Desktop desk(x.display());

  Reaper wm;
  if (withWindowManager) {
    wm.pid = Spawn({"/usr/bin/openbox"}, env);
    ASSERT_GT(wm.pid, 0);
    bool managing = false;
    for (int i = 0; i < 100 && !managing; ++i) {
      managing = Output("DISPLAY=" + x.display() + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                     .find("window id") != std::string::npos;
      if (!managing) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(managing) << "openbox manages the screen";
  }

  Reaper setup{Spawn({AURALITH_BINARY, "/c"}, env)};
  ASSERT_GT(setup.pid, 0);
  const auto dialogs = desk.waitForWindows("Auralith", 1);
  ASSERT_EQ(dialogs.size(), 1u) << "the setup dialog shows";
  const Geometry d = desk.geometry(dialogs[0]);
  auto at = [&](Point p) { return desk.click(d.x + p.x, d.y + p.y); };

  // Help, then OK on the box: Tab moves from Help to About..., Enter presses it.
  ASSERT_TRUE(at(l.help));
  const auto help = desk.waitForWindows("Auralith: Help", 1);
  ASSERT_EQ(help.size(), 1u) << "the help box shows";
  ASSERT_TRUE(desk.clickBoxOk(help[0]));
  EXPECT_TRUE(desk.waitForWindows("Auralith: Help", 0).empty()) << "OK closes the help box";
  ASSERT_TRUE(desk.keys("Tab Return"));
  EXPECT_EQ(desk.waitForWindows("About Auralith", 1).size(), 1u) << "Tab and Enter act on the dialog";
  ASSERT_TRUE(desk.keys("Return"));  // OK, the about box's first control
  EXPECT_TRUE(desk.waitForWindows("About Auralith", 0).empty()) << "the about box has the keyboard";
  // And the dialog has it again, About... still focused.
  ASSERT_TRUE(desk.keys("Return"));
  EXPECT_EQ(desk.waitForWindows("About Auralith", 1).size(), 1u) << "Enter acts on the dialog after the about box";
  ASSERT_TRUE(desk.keys("Return"));
  EXPECT_TRUE(desk.waitForWindows("About Auralith", 0).empty());

  // The change-password dialog, with no password stored: the new fields are ready.
  ASSERT_TRUE(at(l.door));
  std::this_thread::sleep_for(2s);  // the door slides up
  ASSERT_TRUE(at(l.setPassword));
  const auto change = desk.waitForWindows("Change Password", 1);
  ASSERT_EQ(change.size(), 1u) << "the change-password dialog shows";
  ASSERT_TRUE(desk.type("abc"));
  ASSERT_TRUE(desk.keys("Tab"));
  ASSERT_TRUE(desk.type("abd"));
  ASSERT_TRUE(desk.keys("Return"));
  auto mismatch = desk.waitForWindows("Change Password", 2);
  ASSERT_EQ(mismatch.size(), 2u) << "the mismatch box shows";
  std::erase(mismatch, change[0]);
  ASSERT_TRUE(desk.clickBoxOk(mismatch[0]));
  ASSERT_EQ(desk.waitForWindows("Change Password", 1).size(), 1u) << "OK closes the mismatch box";
  // The focus is back in the new-password field.
  ASSERT_TRUE(desk.type("xyz"));
  ASSERT_TRUE(desk.keys("Tab"));
  ASSERT_TRUE(desk.type("xyz"));
  ASSERT_TRUE(desk.keys("Return"));
  EXPECT_TRUE(desk.waitForWindows("Change Password", 0).empty()) << "the matching passwords close the dialog";
  EXPECT_TRUE(StoredPasswordIs(ini.parent_path(), "xyz")) << "typed after the mismatch box";

  // Again, with the stored password: a wrong old one first.
  ASSERT_TRUE(at(l.setPassword));
  const auto again = desk.waitForWindows("Change Password", 1);
  ASSERT_EQ(again.size(), 1u);
  ASSERT_TRUE(desk.type("nope"));
  ASSERT_TRUE(desk.keys("Return"));
  auto wrong = desk.waitForWindows("Change Password", 2);
  ASSERT_EQ(wrong.size(), 2u) << "the wrong-old-password box shows";
  std::erase(wrong, again[0]);
  ASSERT_TRUE(desk.clickBoxOk(wrong[0]));
  ASSERT_EQ(desk.waitForWindows("Change Password", 1).size(), 1u) << "OK closes the box";
  ASSERT_TRUE(desk.type("xyz"));
  ASSERT_TRUE(desk.keys("Tab"));
  ASSERT_TRUE(desk.type("new1"));
  ASSERT_TRUE(desk.keys("Tab"));
  ASSERT_TRUE(desk.type("new1"));
  ASSERT_TRUE(desk.keys("Return"));
  EXPECT_TRUE(desk.waitForWindows("Change Password", 0).empty());
  EXPECT_TRUE(StoredPasswordIs(ini.parent_path(), "new1")) << "typed after the wrong-old-password box";

  ASSERT_TRUE(at(l.cancel));
  const int status = WaitFor(setup.pid, 15s);
  EXPECT_EQ(status, 0) << "Cancel ends the program";
  if (status != -1) setup.pid = -1;
  if (wm.pid > 0) ::kill(wm.pid, SIGTERM);
}

// Without a window manager a click moves no keyboard focus by itself: after
// another client took the focus, a click on the dialog must bring it back.
TEST(SetupClickFocusEndToEnd, AClickOnTheDialogGivesItTheKeyboard) {
  if (!ProgramAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XvfbServer x(std::to_string(kW) + "x" + std::to_string(kH) + "x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  TempFolder base("auralith-click-focus-e2e");
  std::filesystem::create_directories(base.path() / "config" / "auralith");
  std::filesystem::create_directories(base.path() / "runtime");
  const Layout l = DialogLayout(base.path() / "layout");
  const std::vector<std::string> env{
      "DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + (base.path() / "config").string(),
      "XDG_RUNTIME_DIR=" + (base.path() / "runtime").string(), "SDL_VIDEODRIVER=x11"};
  const Desktop desk(x.display());
  Reaper setup{Spawn({AURALITH_BINARY, "/c"}, env)};
  ASSERT_GT(setup.pid, 0);
  const auto dialogs = desk.waitForWindows("Auralith", 1);
  ASSERT_EQ(dialogs.size(), 1u);
  const Geometry d = desk.geometry(dialogs[0]);

  auralith::testing::FocusThief thief(x.display(), 0, 0, 40, 40);
  ASSERT_TRUE(thief.ready());
  thief.takeFocus();
  // A click on the title, which takes no focus itself; the dialog's focus is
  // still on OK, so Tab, Tab, Enter presses Help.
  ASSERT_TRUE(desk.click(d.x + l.title.x, d.y + l.title.y));
  ASSERT_TRUE(desk.keys("Tab Tab Return"));
  EXPECT_EQ(desk.waitForWindows("Auralith: Help", 1).size(), 1u) << "the keys reached the dialog";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, SetupFocusEndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& withWindowManager) {
                           return withWindowManager.param ? std::string("Openbox")
                                                          : std::string("NoWindowManager");
                         });

}  // namespace
