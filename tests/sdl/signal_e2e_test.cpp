// SIGTERM, SIGINT and SIGHUP to the real binary on a private Xvfb while it draws,
// while the password prompt is open and while the setup dialog is up: each ends
// it in an orderly way (exit status 0, never death by the signal) and leaves
// CONTROL.INI byte for byte as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "sdl/child_process.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::testing::Spawn;
using auralith::testing::WaitFor;

using namespace std::chrono_literals;
using auralith::testing::ProgramAvailable;
using auralith::testing::TempFolder;
using auralith::testing::XvfbServer;

// The comment line, CRLF line ends and other sections make even a rewrite that kept the settings
// show up in the byte comparison. PROTECTED is a placeholder that the test replaces with 1 or 0.
const std::string kIni =
    "; the user's own lines\r\n[Screen Saver.Auralith]\r\nSaverModule=3\r\nSaverMetals=7\r\nSaverSpeed=3\r\n"
    "PWProtected=PROTECTED\r\n\r\n[ScreenSaver]\r\nPassword=kiC\r\n[Other]\r\nx=1\r\n";

// Binary mode keeps the bytes as stored. A file that can't be opened gives an empty string, which
// never equals the text written, so a deleted CONTROL.INI fails the test as well.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class State { Drawing, PromptOpen, SetupDialog };

struct Case {
  int signal;
  State state;
};

std::string Describe(const Case& c) {
  const char* signal = c.signal == SIGTERM ? "SIGTERM" : c.signal == SIGINT ? "SIGINT" : "SIGHUP";
  const char* state = c.state == State::Drawing      ? "WhileDrawing"
                      : c.state == State::PromptOpen ? "WhileThePromptIsOpen"
                                                     : "InTheSetupDialog";
  return std::string(signal) + state;
}

void PrintTo(const Case& c, std::ostream* os) { *os << Describe(c); }

std::string Name(const ::testing::TestParamInfo<Case>& info) { return Describe(info.param); }

class SignalEndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(SignalEndToEnd, EndsWithStatusZeroAndLeavesControlIniWhole) {
  const Case c = GetParam();
  if (c.state == State::PromptOpen && !ProgramAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XvfbServer x("640x480x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  TempFolder config{"auralith-signal"}, runtime{"auralith-signal"};
  std::filesystem::create_directories(config.path() / "auralith");
  const std::filesystem::path ini = config.path() / "auralith" / "CONTROL.INI";
  std::string text = kIni;
  text.replace(text.find("PROTECTED"), 9, c.state == State::PromptOpen ? "1" : "0");
  std::ofstream(ini, std::ios::binary) << text;
  ::chmod(ini.c_str(), 0600);

  const std::vector<std::string> env{"DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + config.path().string(),
                                     "XDG_RUNTIME_DIR=" + runtime.path().string(), "SDL_VIDEODRIVER=x11"};
  const pid_t program = Spawn({AURALITH_BINARY, c.state == State::SetupDialog ? "/c" : "/s"}, env);
  ASSERT_GT(program, 0);
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(WaitFor(program, 10ms), -1) << "it must still run";
  if (c.state == State::PromptOpen) {
    // The second movement would end an unprotected saver; this one asks instead.
    const std::string move = "DISPLAY=" + x.display() + " xdotool mousemove ";
    ASSERT_EQ(std::system((move + "100 100").c_str()), 0);
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(std::system((move + "300 200").c_str()), 0);
    std::this_thread::sleep_for(700ms);
    ASSERT_EQ(WaitFor(program, 10ms), -1) << "a protected saver waits for the password";
  }

  ::kill(program, c.signal);
  const int status = WaitFor(program, 15s);
  if (status == -1) ::kill(program, SIGKILL), ::waitpid(program, nullptr, 0);
  EXPECT_EQ(status, 0) << "128 + n is a death by signal n";
  EXPECT_EQ(Slurp(ini), text);
  for (const auto& entry : std::filesystem::directory_iterator(config.path() / "auralith")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "CONTROL.INI" || name == ".CONTROL.INI.lock") << "left behind: " << name;
  }
}

// Three signals in three states, nine cases.
INSTANTIATE_TEST_SUITE_P(AllSignals, SignalEndToEnd,
                         ::testing::Values(Case{SIGTERM, State::Drawing}, Case{SIGINT, State::Drawing},
                                           Case{SIGHUP, State::Drawing}, Case{SIGTERM, State::PromptOpen},
                                           Case{SIGINT, State::PromptOpen}, Case{SIGHUP, State::PromptOpen},
                                           Case{SIGTERM, State::SetupDialog}, Case{SIGINT, State::SetupDialog},
                                           Case{SIGHUP, State::SetupDialog}),
                         Name);

}  // namespace
