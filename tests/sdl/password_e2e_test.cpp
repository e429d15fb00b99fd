// The real auralith binary on a private Xvfb with protection on and a password
// set: it holds keyboard and pointer while it runs, a click opens the prompt
// over the picture, a wrong password shows the message and the saver goes on,
// the right one ends it.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "password/password_codec.h"
#include "sdl/x_grab.h"
#include "sdl/child_process.h"
#include "sdl/x_screen.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::testing::Spawn;
using auralith::testing::TempFolder;
using auralith::testing::WaitFor;

using namespace std::chrono_literals;
using auralith::testing::GrabAttempt;
using auralith::testing::GrabScreen;
using auralith::testing::ProgramAvailable;
using auralith::testing::ScreenImage;
using auralith::testing::TryGrabKeyboard;
using auralith::testing::TryGrabPointer;
using auralith::testing::XvfbServer;

// Title bars are dark blue; the metal palette never shows a pure blue.
int TitleBarPixels(const ScreenImage& img) {
  int n = 0;
  for (const std::uint32_t p : img.pixels) n += p == 0x000080;
  return n;
}

// Keeps a screenshot where AURALITH_E2E_SHOTS points, for a person to look at.
void KeepShot(const ScreenImage& img, const std::string& name) {
  const char* folder = std::getenv("AURALITH_E2E_SHOTS");
  if (folder == nullptr || img.width == 0) return;
  const std::string path = std::string(folder) + "/" + name + ".png";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(img.width) * 3);
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const std::uint32_t p = img.at(x, y);
        row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
        row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
        row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  std::printf("screenshot %s\n", path.c_str());
}

TEST(PasswordEndToEnd, OnlyThePasswordEndsAProtectedSaver) {
  if (!ProgramAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XvfbServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  TempFolder config, runtime;
  std::filesystem::create_directories(config.path() / "auralith");
  std::string encoded = "secret";
  auralith::password::EncodePassword(encoded);
  std::ofstream(config.path() / "auralith" / "CONTROL.INI", std::ios::binary)
      << "[Screen Saver.Auralith]\nSaverModule=3\nSaverMetals=7\nSaverSpeed=3\nPWProtected=1\n"
      << "[ScreenSaver]\nPassword=" << encoded << "\n";
  const std::vector<std::string> env{"DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + config.path().string(),
                                     "XDG_RUNTIME_DIR=" + runtime.path().string(), "SDL_VIDEODRIVER=x11"};
  const std::string xdotool = "DISPLAY=" + x.display() + " xdotool ";
  auto run = [&](const std::string& args) { return std::system((xdotool + args).c_str()); };

  const pid_t saver = Spawn({AURALITH_BINARY, "/s"}, env);
  ASSERT_GT(saver, 0);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (WaitFor(pid, 10ms) == -1) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
    }
  } reaper{saver};
  std::this_thread::sleep_for(3s);
  ASSERT_EQ(WaitFor(saver, 10ms), -1) << "the saver must still run";

  // Nobody else gets the keyboard or the pointer while it runs.
  EXPECT_EQ(TryGrabKeyboard(x.display()), GrabAttempt::HeldByAnother);
  EXPECT_EQ(TryGrabPointer(x.display()), GrabAttempt::HeldByAnother);
  const ScreenImage before = GrabScreen(x.display());
  KeepShot(before, "1-saver");
  EXPECT_EQ(TitleBarPixels(before), 0);

  // A click opens the prompt over the picture.
  ASSERT_EQ(run("mousemove 500 400 click 1"), 0);
  std::this_thread::sleep_for(800ms);
  ASSERT_EQ(WaitFor(saver, 10ms), -1) << "a click alone does not end a protected saver";
  const ScreenImage prompt = GrabScreen(x.display());
  KeepShot(prompt, "2-prompt");
  const int promptBar = TitleBarPixels(prompt);
  EXPECT_GT(promptBar, 200) << "the prompt's title bar shows";
  EXPECT_EQ(prompt.at(200, 181), 0x000080u) << "at 1680, 2655 twips";
  EXPECT_EQ(TryGrabKeyboard(x.display()), GrabAttempt::HeldByAnother) << "the prompt holds the keyboard";

  // A wrong password: the message shows (a second title bar), then the saver goes on.
  ASSERT_EQ(run("type --delay 30 wrong"), 0);
  ASSERT_EQ(run("key Return"), 0);
  std::this_thread::sleep_for(800ms);
  const ScreenImage message = GrabScreen(x.display());
  KeepShot(message, "3-message");
  EXPECT_GT(TitleBarPixels(message), promptBar + 100) << "the message box is open over the prompt";
  ASSERT_EQ(run("key Return"), 0);
  std::this_thread::sleep_for(800ms);
  ASSERT_EQ(WaitFor(saver, 10ms), -1) << "the saver goes on after a wrong password";
  const ScreenImage after = GrabScreen(x.display());
  KeepShot(after, "4-going-on");
  EXPECT_EQ(TitleBarPixels(after), 0) << "prompt and message are gone";
  EXPECT_EQ(TryGrabKeyboard(x.display()), GrabAttempt::HeldByAnother) << "the saver holds the keyboard again";

  // The right password, in another letter case, ends it.
  ASSERT_EQ(run("mousemove 300 300 click 1"), 0);
  std::this_thread::sleep_for(800ms);
  ASSERT_GT(TitleBarPixels(GrabScreen(x.display())), 200) << "a fresh prompt";
  ASSERT_EQ(run("type --delay 30 SeCrEt"), 0);
  ASSERT_EQ(run("key Return"), 0);
  EXPECT_EQ(WaitFor(saver, 10s), 0);
  EXPECT_EQ(TryGrabKeyboard(x.display()), GrabAttempt::Succeeded) << "the keyboard is free again";
}

}  // namespace
