// The real auralith binary in setup mode on a private Xvfb: the dialog shows,
// clicks pick a module, open the door, change a metal and the speed, OK writes
// exactly the expected keys, and the saver then draws that module.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/setup_dialog_layout.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/toolkit/application.h"
#include "sdl/child_process.h"
#include "sdl/x_screen.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::testing::Spawn;
using auralith::testing::TempFolder;
using auralith::testing::WaitFor;

using namespace std::chrono_literals;
using auralith::testing::GrabScreen;
using auralith::testing::ProgramAvailable;
using auralith::testing::ScreenImage;
using auralith::testing::XvfbServer;
namespace platform = auralith::platform;

// The Xvfb screen and the headless screen both take this size, so that coordinates computed on one
// fit the other.
constexpr int kW = 800, kH = 600;

void SavePng(const ScreenImage& img, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<std::size_t>(img.width) * 3);
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const std::uint32_t p = img.at(x, y);
        row[3 * x] = static_cast<unsigned char>(p >> 16);
        row[3 * x + 1] = static_cast<unsigned char>(p >> 8);
        row[3 * x + 2] = static_cast<unsigned char>(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// Where the dialog's controls sit on an 800 x 600 screen: the same layout code
// run on the headless backend.
struct Layout {
  std::pair<int, int> module3, door, copper, speed, ok;
};
Layout DialogLayout(const std::filesystem::path& dir) {
  auralith::testing::SetupDialogLayout dialog(kW, kH, dir);
  auto& f = dialog.form();
  auto centre = [&](platform::Control& c) {
    const auto p = dialog.onScreen(c);
    return std::pair<int, int>{p.x, p.y};
  };
  Layout l;
  l.module3 = centre(f.cmdSaver(3));
  l.door = centre(f.imgDoorButn);
  l.ok = centre(f.cmdOK);
  f.LayoutOptions();
  l.copper = centre(f.imgMetalButn(0));
  l.speed = centre(f.imgSpeedButn);
  return l;
}

TEST(SetupEndToEnd, ClicksChooseAModuleItsMetalsAndSpeedAndTheSaverDrawsIt) {
  if (!ProgramAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XvfbServer x(std::to_string(kW) + "x" + std::to_string(kH) + "x24");
  if (!x.running()) GTEST_SKIP() << "no Xvfb: " << x.failure();
  const TempFolder folder("auralith-setup-e2e");  // gone even when an assertion stops the test
  const std::filesystem::path& base = folder.path();
  std::filesystem::create_directories(base / "config" / "auralith");
  std::filesystem::create_directories(base / "runtime");
  const Layout l = DialogLayout(base / "layout");
  const std::vector<std::string> env{"DISPLAY=" + x.display(), "XDG_CONFIG_HOME=" + (base / "config").string(),
                                     "XDG_RUNTIME_DIR=" + (base / "runtime").string(), "SDL_VIDEODRIVER=x11"};
  const std::string xdo = "DISPLAY=" + x.display() + " xdotool ";
  auto click = [&](std::pair<int, int> at) {
    ASSERT_EQ(std::system((xdo + "mousemove " + std::to_string(at.first) + " " + std::to_string(at.second) +
                           " sleep 0.1 click 1 sleep 0.3")
                              .c_str()),
              0);
  };

  const pid_t setup = Spawn({AURALITH_BINARY, "/c"}, env);
  ASSERT_GT(setup, 0);
  std::this_thread::sleep_for(2s);
  ASSERT_EQ(WaitFor(setup, 10ms), -1) << "the dialog stays up";
  const ScreenImage dialog = GrabScreen(x.display());
  ASSERT_EQ(dialog.width, kW);
  EXPECT_EQ(dialog.at(kW / 2, 60), 0xC0C0C0u) << "the light grey dialog in the middle of the screen";
  if (const char* keep = std::getenv("AURALITH_KEEP_SCREENSHOTS"))
    SavePng(dialog, std::string(keep) + "/setup-dialog.png");

  click(l.module3);
  click(l.door);
  std::this_thread::sleep_for(2s);  // the door slides up
  if (const char* keep = std::getenv("AURALITH_KEEP_SCREENSHOTS"))
    SavePng(GrabScreen(x.display()), std::string(keep) + "/setup-options.png");
  click(l.copper);
  click(l.speed);
  click(l.ok);
  const int status = WaitFor(setup, 15s);
  if (status == -1) ::kill(setup, SIGKILL), ::waitpid(setup, nullptr, 0);
  ASSERT_EQ(status, 0);

  std::ifstream in(base / "config" / "auralith" / "CONTROL.INI");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "[Screen Saver.Auralith]\nSaverModule=3\nSaverMetals=7\nSaverSpeed=3\nAllMetals=7227571374367\n"
            "AllSpeeds=2223222222222\nPWProtected=0\n");

  // The saver now draws Neutron Star in three metals.
  const pid_t saver = Spawn({AURALITH_BINARY, "/s"}, env);
  ASSERT_GT(saver, 0);
  std::this_thread::sleep_for(3s);
  const ScreenImage shown = GrabScreen(x.display());
  EXPECT_GT(auralith::testing::CountMetalPixels(shown), kW * kH / 50);
  ::kill(saver, SIGTERM);
  EXPECT_EQ(WaitFor(saver, 10s), 0);
}

}  // namespace
