// The SDL backend on a private Xvfb: what the server shows after windows of a
// stack are presented (places, stacking, hiding, moving, the UI scale, a full
// screen), which rows a present converts, input typed and clicked with
// xdotool (in the stack's coordinates, and held by a grab), and termination
// signals.
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/backends/sdl/gl_presenter.h"
#include "platform/backends/sdl/presentation_probe.h"
#include "platform/backends/sdl/sdl_handles.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/window_stack.h"
#include "sdl/x_screen.h"
#include "sdl/x_windows.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::platform::Cell;
using auralith::platform::ColourTable;
using auralith::platform::DisplayInfo;
using auralith::platform::FixedCell;
using auralith::platform::HeadlessBackend;
using auralith::platform::IndexedSurface;
using auralith::platform::InputEvent;
using auralith::platform::PaletteCell;
using auralith::platform::PixelRect;
using auralith::platform::Rgb;
using auralith::platform::ScreenWindow;
using auralith::platform::SdlBackend;
using auralith::platform::WindowStack;
using auralith::platform::sdl::PresentationCounters;
using auralith::testing::FocusThief;
using auralith::testing::GrabScreen;
using auralith::testing::KeyboardGrabbedElsewhere;
using auralith::testing::MappedTopLevels;
using auralith::testing::PointerGrabbedElsewhere;
using auralith::testing::ProgramAvailable;
using auralith::testing::ScreenImage;
using auralith::testing::TopLevel;
using auralith::testing::XvfbServer;
using Kind = InputEvent::Kind;
using namespace std::chrono_literals;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kWhite = 0xFFFFFF;  // the server's bare root

// One Xvfb for the whole process; every test talks to it through DISPLAY.
class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
    if (!server_->running()) return;
    ::setenv("DISPLAY", server_->display().c_str(), 1);
    // Never reach past the private server to a desktop the tests run on.
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  void TearDown() override { server_.reset(); }
  static const XvfbServer* server() { return server_.get(); }
  static const std::string& display() { return server_->display(); }

 private:
  static inline std::unique_ptr<XvfbServer> server_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

#define SKIP_WITHOUT_XVFB()                                                        \
  do {                                                                             \
    const XvfbServer* server = XvfbEnvironment::server();                          \
    if (server == nullptr || !server->running())                                   \
      GTEST_SKIP() << "no Xvfb: " << (server ? server->failure() : "not started"); \
  } while (false)

// Waits (never a timing assertion) until `done` holds or the limit passes.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

ScreenImage Grab() { return GrabScreen(XvfbEnvironment::display()); }

// The middle of the screen, or 0xFF000000 when it cannot be read.
std::uint32_t CentrePixel() {
  const ScreenImage image = Grab();
  return image.pixels.empty() ? 0xFF000000u : image.at(image.width / 2, image.height / 2);
}

std::vector<std::uint32_t> Expected(const IndexedSurface& cells, const ColourTable& colours) {
  return HeadlessBackend::Capture(cells, colours);
}

// Waits until the server shows exactly `expected`; on failure says where it differs.
::testing::AssertionResult ShowsExactly(const std::vector<std::uint32_t>& expected) {
  ScreenImage last;
  const bool same = WaitUntil([&] {
    last = Grab();
    return last.pixels == expected;
  });
  if (same) return ::testing::AssertionSuccess();
  if (last.pixels.size() != expected.size()) {
    return ::testing::AssertionFailure() << "screen read back " << last.width << "x" << last.height;
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (last.pixels[i] != expected[i]) {
      return ::testing::AssertionFailure()
             << "first difference at (" << i % kWidth << ", " << i / kWidth << "): shows 0x" << std::hex
             << last.pixels[i] << ", expected 0x" << expected[i];
    }
  }
  return ::testing::AssertionFailure();
}

// The mapped top-level windows' titles, bottom to top.
std::vector<std::string> Titles() {
  std::vector<std::string> titles;
  for (const TopLevel& w : MappedTopLevels(XvfbEnvironment::display())) titles.push_back(w.title);
  return titles;
}

// Where the server has the mapped window titled `title` (physical pixels).
std::optional<PixelRect> PlaceOf(const std::string& title) {
  for (const TopLevel& w : MappedTopLevels(XvfbEnvironment::display())) {
    if (w.title == title) return PixelRect{w.x, w.y, w.width, w.height};
  }
  return std::nullopt;
}

bool Contains(const PixelRect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// Restores one environment variable when it goes.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// The test's windows: a stack of screen windows owned here, presented the way
// the display presents them.
class Scene {
 public:
  ScreenWindow* add(const PixelRect& rect, std::string title, bool native = false) {
    auto w = std::make_unique<ScreenWindow>();
    w->title = std::move(title);
    w->nativeResolution = native;
    stack_.add(w.get());
    stack_.setRect(w.get(), rect);
    stack_.setVisible(w.get(), true);
    windows_.push_back(std::move(w));
    return windows_.back().get();
  }
  // Takes the window off the stack and frees it.
  void remove(ScreenWindow* w) {
    stack_.remove(w);
    std::erase_if(windows_, [w](const std::unique_ptr<ScreenWindow>& o) { return o.get() == w; });
  }
  static void paint(ScreenWindow* w, const std::function<Cell(int, int)>& cell) {
    for (int y = 0; y < w->cells.height(); ++y) {
      for (int x = 0; x < w->cells.width(); ++x) w->cells.put(x, y, cell(x, y));
    }
    w->cells.markAllDirty();
  }

  WindowStack& stack() { return stack_; }
  ColourTable& colours() { return colours_; }

  // The backend shows the windows; then every window's dirty rows are
  // forgotten, shown or not, as the display forgets them.
  void present(SdlBackend& backend, bool paletteChanged = false) {
    backend.presentWindows(stack_.bottomToTop(), colours_, paletteChanged);
    for (ScreenWindow* w : stack_.bottomToTop()) w->cells.clearDirty();
    stack_.markPresented();
  }

  // What the screen should show: the bare root with the visible windows on it,
  // bottom to top, each cell of a window that is not native as a square.
  std::vector<std::uint32_t> expected(int uiScale) const {
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(kWidth) * kHeight, kWhite);
    for (const ScreenWindow* w : stack_.bottomToTop()) {
      if (!w->visible) continue;
      const int scale = w->nativeResolution ? 1 : uiScale;
      const std::vector<std::uint32_t> pixels = Expected(w->cells, colours_);
      for (int y = 0; y < w->rect.height * scale; ++y) {
        for (int x = 0; x < w->rect.width * scale; ++x) {
          const int sx = w->rect.x * scale + x, sy = w->rect.y * scale + y;
          if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
          screen[static_cast<std::size_t>(sy) * kWidth + static_cast<std::size_t>(sx)] =
              pixels[static_cast<std::size_t>(y / scale) * static_cast<std::size_t>(w->rect.width) +
                     static_cast<std::size_t>(x / scale)];
        }
      }
    }
    return screen;
  }

 private:
  WindowStack stack_;
  std::vector<std::unique_ptr<ScreenWindow>> windows_;
  ColourTable colours_;
};

TEST(SdlBackend, DisplayInfoIsThePrimaryDisplayAsAPaletteDisplay) {
  SKIP_WITHOUT_XVFB();
  SdlBackend backend;
  const DisplayInfo info = backend.displayInfo();
  EXPECT_EQ(info.width, kWidth);
  EXPECT_EQ(info.height, kHeight);
  EXPECT_EQ(info.planes, 1);
  EXPECT_EQ(info.bitsPerPixel, 8);
  EXPECT_TRUE(backend.presentsWindowsSeparately());
  EXPECT_EQ(backend.uiScale(), 1) << "an 800 x 600 display of ordinary density";
}

TEST(SdlBackend, UiScaleIsTwoFrom3600PixelsWideOrWhenAsked) {
  SKIP_WITHOUT_XVFB();
  {
    SdlBackend forced(SdlBackend::Options{2});
    EXPECT_EQ(forced.uiScale(), 2);
    EXPECT_EQ(forced.displayInfo().width, kWidth) << "the display's size stays physical";
  }
  struct Case {
    int width;
    int scale;
  };
  for (const Case c : {Case{3598, 1}, Case{3600, 2}}) {
    XvfbServer wide(std::to_string(c.width) + "x1000x24");
    if (!wide.running()) GTEST_SKIP() << "no Xvfb at " << c.width << " wide: " << wide.failure();
    const ScopedEnv display("DISPLAY", wide.display().c_str());
    SdlBackend backend;
    EXPECT_EQ(backend.displayInfo().width, c.width);
    EXPECT_EQ(backend.uiScale(), c.scale) << c.width << " pixels wide";
  }
}

TEST(SdlBackend, WithoutADisplayTheConstructorNamesTheCause) {
  SKIP_WITHOUT_XVFB();
  int unused = 4711;
  struct stat ignored {};
  while (::stat(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), &ignored) == 0) ++unused;
  const std::string nowhere = ":" + std::to_string(unused);
  // Asked for X11 by name, and left to SDL's own choice (which would fall back
  // to a driver that shows nothing).
  for (const char* driver : {"x11", static_cast<const char*>(nullptr)}) {
    const ScopedEnv display("DISPLAY", nowhere.c_str());
    const ScopedEnv wayland("WAYLAND_DISPLAY", "auralith-test-no-such-wayland-display");
    const ScopedEnv videoDriver("SDL_VIDEODRIVER", driver);
    const std::string label = driver ? driver : "SDL's choice";
    try {
      SdlBackend backend;
      ADD_FAILURE() << label << ": opened a display that does not exist";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("cannot open the display"), std::string::npos) << label << ": " << message;
      EXPECT_GT(message.size(), std::string("display: cannot open the display: ").size()) << label;
      EXPECT_EQ(message.find('\n'), std::string::npos) << label << ": " << message;
    }
  }
  // SDL was shut down again: the next backend opens the real server.
  EXPECT_NO_THROW(SdlBackend{});
}

TEST(SdlBackend, DesktopSaverAndPointerFollowTheProgram) {
  SKIP_WITHOUT_XVFB();
  SdlBackend backend;
  // SDL itself must leave the desktop's saver alone.
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  backend.setDesktopScreenSaverEnabled(false);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  backend.setDesktopScreenSaverEnabled(true);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());

  backend.setCursorVisible(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  backend.setCursorVisible(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(SdlBackend, SleepLastsAtLeastItsTimeThroughASignal) {
  SKIP_WITHOUT_XVFB();
  SdlBackend backend;
  const pthread_t sleeper = ::pthread_self();
  const std::int64_t before = backend.nowMicros();
  std::thread interrupter([sleeper] {
    std::this_thread::sleep_for(5ms);
    ::pthread_kill(sleeper, SIGHUP);
  });
  backend.sleepMicros(60000);
  interrupter.join();
  EXPECT_GE(backend.nowMicros() - before, 60000);
  InputEvent event;
  ASSERT_TRUE(backend.pollEvent(event));
  EXPECT_EQ(event.kind, Kind::Terminate);
  EXPECT_FALSE(backend.pollEvent(event) && event.kind == Kind::Terminate);
}

volatile std::sig_atomic_t gPreviousHandlerCalls = 0;
void CountingHandler(int) { gPreviousHandlerCalls = gPreviousHandlerCalls + 1; }

TEST(SdlBackend, TerminationSignalsBecomeTerminateAndTheOldHandlersReturn) {
  SKIP_WITHOUT_XVFB();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction counting {};
    counting.sa_handler = &CountingHandler;
    sigemptyset(&counting.sa_mask);
    struct sigaction original {};
    ASSERT_EQ(::sigaction(signal, &counting, &original), 0);
    {
      SdlBackend backend;
      ::raise(signal);
      InputEvent event;
      ASSERT_TRUE(backend.pollEvent(event)) << "signal " << signal;
      EXPECT_EQ(event.kind, Kind::Terminate) << "signal " << signal;
    }
    gPreviousHandlerCalls = 0;
    ::raise(signal);
    EXPECT_EQ(gPreviousHandlerCalls, 1) << "handler of signal " << signal << " not restored";
    ::sigaction(signal, &original, nullptr);
  }
}

// One way of showing the windows: the CPU path under SDL's "software"
// renderer or whatever SDL accelerates with (the fallback included), or the
// GPU palette look-up.
struct Painting {
  const char* name;
  const char* renderDriver;  // SDL_RENDER_DRIVER, null for SDL's own choice
  const char* presentation;  // AURALITH_PRESENTATION
};

void PrintTo(const Painting& p, std::ostream* os) { *os << p.name; }

class SdlWindowsTest : public ::testing::TestWithParam<Painting> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XVFB();
    driver_.emplace("SDL_RENDER_DRIVER", GetParam().renderDriver);
    presentation_.emplace("AURALITH_PRESENTATION", GetParam().presentation);
    Open(0);
    ColourTable& colours = scene_.colours();
    colours.setPaletteEntry(1, Rgb{10, 200, 30});
    colours.setPaletteEntry(2, Rgb{250, 5, 90});
    colours.setPaletteEntry(3, Rgb{40, 40, 220});
    colours.setPaletteEntry(200, Rgb{1, 2, 3});
  }
  void Open(int uiScale) {
    backend_.reset();  // one SDL at a time
    backend_ = std::make_unique<SdlBackend>(SdlBackend::Options{uiScale});
  }
  void TearDown() override {
    if (backend_) RecordProperty("renderer", backend_->rendererName());
  }
  // Whether every shown window went the way the parameter asks. Left to
  // itself the backend finds that Xvfb offers no direct rendering, so OpenGL
  // there would draw on the CPU, and converts into the window's surface.
  bool PaintedAsAsked() const {
    if (GetParam().presentation == nullptr) {
      return !backend_->presentsOnGpu() && backend_->rendererName() == "cpu conversion (window surface)" &&
             backend_->gpuUnavailable().find("the X server offers no direct rendering") != std::string::npos;
    }
    return backend_->presentsOnGpu() == (std::string_view(GetParam().presentation) == "gpu");
  }
  std::optional<ScopedEnv> driver_;
  std::optional<ScopedEnv> presentation_;
  Scene scene_;
  std::unique_ptr<SdlBackend> backend_;
};

// A pattern that shows a misplaced, mirrored or shifted window.
Cell Stripes(int x, int y) {
  if (x < 6) return FixedCell(12);
  if (y < 4) return PaletteCell(3);
  return PaletteCell(1 + (x / 7 + y / 5) % 2);
}
Cell Checks(int x, int y) { return (x / 9 + y / 9) % 2 != 0 ? PaletteCell(200) : FixedCell(9); }

TEST_P(SdlWindowsTest, WindowsShowWhereTheyAreInTheStacksOrder) {
  ScreenWindow* lower = scene_.add({50, 40, 300, 200}, "Lower");
  ScreenWindow* upper = scene_.add({200, 150, 320, 260}, "Upper");
  Scene::paint(lower, Stripes);
  Scene::paint(upper, Checks);
  scene_.present(*backend_, true);
  EXPECT_TRUE(PaintedAsAsked()) << backend_->rendererName();
  EXPECT_TRUE(ShowsExactly(scene_.expected(1))) << backend_->rendererName();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Lower", "Upper"}));
  EXPECT_EQ(PlaceOf("Lower"), (PixelRect{50, 40, 300, 200}));
  EXPECT_EQ(PlaceOf("Upper"), (PixelRect{200, 150, 320, 260}));

  // Raised, the lower one covers the other where they overlap.
  scene_.stack().raise(lower);
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Upper", "Lower"}));

  // Hidden, it shows what is behind: the other window and the bare root.
  scene_.stack().setVisible(lower, false);
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Upper"}));

  // Moved, the other one shows at its new place and the root where it was.
  scene_.stack().setRect(upper, {430, 310, 320, 260});
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));
  EXPECT_EQ(PlaceOf("Upper"), (PixelRect{430, 310, 320, 260}));

  // Shown again with what was drawn into it while hidden, under a new title;
  // and resized, with new cells.
  Scene::paint(lower, Checks);
  scene_.present(*backend_);  // the display forgets the rows drawn while it was hidden
  lower->title = "Renamed";
  scene_.stack().setVisible(lower, true);
  scene_.stack().setRect(upper, {430, 310, 200, 100});
  Scene::paint(upper, Stripes);
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Upper", "Renamed"}));
  EXPECT_EQ(PlaceOf("Upper"), (PixelRect{430, 310, 200, 100}));
}

TEST_P(SdlWindowsTest, AWindowThatLeavesTheStackGoesWithIt) {
  ScreenWindow* kept = scene_.add({100, 100, 200, 200}, "Kept");
  ScreenWindow* leaving = scene_.add({150, 150, 200, 200}, "Leaving");
  Scene::paint(kept, Stripes);
  Scene::paint(leaving, Checks);
  scene_.present(*backend_, true);
  ASSERT_TRUE(ShowsExactly(scene_.expected(1)));

  // Freed before the next present, and another window made in its stead
  // (perhaps at the same address).
  scene_.remove(leaving);
  ScreenWindow* added = scene_.add({400, 50, 100, 120}, "Added");
  Scene::paint(added, Checks);
  // One that comes and goes between two presents is never seen.
  scene_.remove(scene_.add({0, 0, 50, 50}, "Brief"));
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Kept", "Added"}));
}

TEST_P(SdlWindowsTest, AtUiScaleTwoEachPixelIsATwoByTwoSquareAndNativeWindowsAreNot) {
  Open(2);
  ColourTable& colours = scene_.colours();
  for (int i = 1; i <= 200; ++i) {
    colours.setPaletteEntry(i, Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i * 7)});
  }
  ScreenWindow* dialog = scene_.add({30, 20, 20, 10}, "Dialog");
  ScreenWindow* native = scene_.add({700, 500, 100, 100}, "Native", true);
  Scene::paint(dialog, [](int x, int y) { return PaletteCell(1 + x + 20 * y); });  // every cell its own colour
  Scene::paint(native, Checks);
  scene_.present(*backend_, true);
  EXPECT_TRUE(ShowsExactly(scene_.expected(2))) << backend_->rendererName();
  EXPECT_EQ(PlaceOf("Dialog"), (PixelRect{60, 40, 40, 20}));
  EXPECT_EQ(PlaceOf("Native"), (PixelRect{700, 500, 100, 100}));

  scene_.stack().setRect(dialog, {150, 120, 20, 10});
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(scene_.expected(2)));
  EXPECT_EQ(PlaceOf("Dialog"), (PixelRect{300, 240, 40, 20}));
}

TEST_P(SdlWindowsTest, ANativeWindowOfTheDisplaysSizeCoversTheScreen) {
  ScreenWindow* saver = scene_.add({0, 0, kWidth, kHeight}, "Saver", true);
  scene_.stack().setVisible(saver, false);
  Scene::paint(saver, [](int x, int y) {
    // Bands of two palette entries, a fixed-colour column, a diagonal and the black background.
    Cell c = PaletteCell(y < kHeight / 2 ? 1 : 2);
    if (x < 50) c = FixedCell(9);
    if (x == y) c = PaletteCell(200);
    if (x >= kWidth - 10 && y >= kHeight - 10) c = auralith::platform::kBlack;
    return c;
  });
  scene_.present(*backend_, true);
  // Hidden, nothing of it shows.
  EXPECT_EQ(CentrePixel(), kWhite);
  EXPECT_TRUE(Titles().empty());

  scene_.stack().setVisible(saver, true);
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(Expected(saver->cells, scene_.colours()))) << backend_->rendererName();

  // A prompt over it.
  ScreenWindow* prompt = scene_.add({300, 250, 200, 100}, "Prompt");
  Scene::paint(prompt, Stripes);
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));

  scene_.stack().setVisible(saver, false);
  scene_.present(*backend_);
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Prompt"}));
}

// Painters that convert on the CPU into the window's own surface go by the
// colour table and the tiles' records, not by the caller's word.
bool ConvertsChangedTiles(const SdlBackend& backend) {
  return backend.rendererName() == "cpu conversion (window surface)";
}

// Tiles of `cells` that hold one of `entries`, counted straight from the
// cells, and the pixels they cover (edge tiles cut to the window).
struct TileCount {
  std::uint64_t tiles = 0, pixels = 0;
};
TileCount TilesHolding(const IndexedSurface& cells, std::initializer_list<int> entries) {
  constexpr int kTile = auralith::platform::kTileSize;
  TileCount n;
  for (int ty = 0; ty < cells.height(); ty += kTile) {
    for (int tx = 0; tx < cells.width(); tx += kTile) {
      bool holds = false;
      const int x1 = std::min(cells.width(), tx + kTile), y1 = std::min(cells.height(), ty + kTile);
      for (int y = ty; y < y1 && !holds; ++y) {
        for (int x = tx; x < x1 && !holds; ++x) {
          const Cell c = cells.at(x, y);
          const int entry = c != 0 && (c & 0x200) == 0 ? (c & 0xFF) : -1;
          holds = std::find(entries.begin(), entries.end(), entry) != entries.end();
        }
      }
      if (!holds) continue;
      ++n.tiles;
      n.pixels += static_cast<std::uint64_t>(x1 - tx) * static_cast<std::uint64_t>(y1 - ty);
    }
  }
  return n;
}

TEST_P(SdlWindowsTest, OnlyDirtyRowsAreConvertedUnlessThePaletteChanged) {
  ColourTable& colours = scene_.colours();
  colours.setPaletteEntry(7, Rgb{0, 0, 200});
  ScreenWindow* screen = scene_.add({0, 0, kWidth, kHeight}, "Screen", true);
  ScreenWindow* other = scene_.add({500, 300, 200, 100}, "Other");
  screen->cells.fill(PaletteCell(7));
  other->cells.fill(PaletteCell(7));
  scene_.present(*backend_, true);
  const std::vector<std::uint32_t> blue = scene_.expected(1);
  ASSERT_TRUE(ShowsExactly(blue));

  // The colour table changes but the caller says only rows 10..20 of one
  // window need work: on the renderer's CPU path exactly those rows take the
  // new colour. The GPU path looks every pixel up in the palette it holds,
  // and the window-surface path compares the table with what it showed, so
  // with either the whole picture follows the table.
  const bool whole = backend_->presentsOnGpu() || ConvertsChangedTiles(*backend_);
  colours.setPaletteEntry(7, Rgb{255, 128, 0});
  screen->cells.markDirty(10, 20);
  scene_.present(*backend_, false);
  std::vector<std::uint32_t> partly = blue;
  for (int y = 10; y <= 20; ++y) {
    for (int x = 0; x < kWidth; ++x) partly[static_cast<std::size_t>(y * kWidth + x)] = 0xFF8000;
  }
  EXPECT_TRUE(ShowsExactly(whole ? scene_.expected(1) : partly));

  // Nothing dirty and no palette change: the renderer's CPU path leaves the screen as it is.
  colours.setPaletteEntry(7, Rgb{9, 9, 9});
  scene_.present(*backend_, false);
  EXPECT_TRUE(ShowsExactly(whole ? scene_.expected(1) : partly));

  // A palette change with no dirty row converts every row of every window.
  scene_.present(*backend_, true);
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));
}

// The cost of a present as the backend counts it: on the GPU path a palette
// change sends the palette alone and a drawing step the changed rows alone,
// with no pixel converted on the CPU; the CPU path converts what it must.
TEST_P(SdlWindowsTest, APresentUploadsOnlyWhatChanged) {
  ColourTable& colours = scene_.colours();
  ScreenWindow* screen = scene_.add({0, 0, kWidth, kHeight}, "Screen", true);
  ScreenWindow* dialog = scene_.add({100, 120, 200, 150}, "Dialog");
  Scene::paint(screen, [](int x, int y) { return PaletteCell((x + y) % 200 + 1); });
  Scene::paint(dialog, Stripes);
  scene_.present(*backend_, true);
  ASSERT_TRUE(ShowsExactly(scene_.expected(1)));
  const bool gpu = backend_->presentsOnGpu();
  ASSERT_TRUE(PaintedAsAsked()) << backend_->rendererName();
  constexpr std::uint64_t kShownPixels = std::uint64_t{kWidth} * kHeight + 200 * 150;

  // A palette-only refresh: three entries move, no cell changes.
  PresentationCounters before = backend_->presentationCounters();
  colours.setPaletteEntry(1, Rgb{255, 255, 0});
  colours.setPaletteEntry(2, Rgb{0, 90, 255});
  colours.setPaletteEntry(150, Rgb{77, 0, 77});
  scene_.present(*backend_, true);
  PresentationCounters after = backend_->presentationCounters();
  if (gpu) {
    EXPECT_LE(after.uploadedBytes() - before.uploadedBytes(), 2048u);
    EXPECT_GT(after.paletteBytes, before.paletteBytes);
    EXPECT_EQ(after.cellBytes, before.cellBytes);
    EXPECT_EQ(after.convertedPixels, before.convertedPixels);
  } else if (ConvertsChangedTiles(*backend_)) {
    // Only the tiles that show entry 1, 2 or 150.
    const TileCount onScreen = TilesHolding(screen->cells, {1, 2, 150});
    const TileCount onDialog = TilesHolding(dialog->cells, {1, 2, 150});
    ASSERT_GT(onScreen.tiles, 0u);
    ASSERT_LT(onScreen.pixels, std::uint64_t{kWidth} * kHeight) << "the scene should leave some tiles out";
    EXPECT_EQ(after.tilesSent - before.tilesSent, onScreen.tiles + onDialog.tiles);
    EXPECT_EQ(after.convertedPixels - before.convertedPixels, onScreen.pixels + onDialog.pixels);
  } else {
    EXPECT_EQ(after.convertedPixels - before.convertedPixels, kShownPixels);
  }
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));

  // A push that sets entries to the colours they already show flags none and sends nothing.
  before = backend_->presentationCounters();
  const std::uint64_t flagged = colours.flaggedEntries();
  colours.setPaletteEntry(1, Rgb{255, 255, 0});
  colours.setPaletteEntry(150, Rgb{77, 0, 77});
  EXPECT_EQ(colours.flaggedEntries(), flagged);
  scene_.present(*backend_, false);
  after = backend_->presentationCounters();
  EXPECT_EQ(after.convertedPixels, before.convertedPixels);
  EXPECT_EQ(after.uploadedBytes(), before.uploadedBytes());

  // A drawing step: rows 10..20 of the screen change, the palette does not.
  before = after;
  for (int y = 10; y <= 20; ++y) {
    for (int x = 0; x < kWidth; ++x) screen->cells.put(x, y, FixedCell(12));
  }
  screen->cells.markDirty(10, 20);
  scene_.present(*backend_, false);
  after = backend_->presentationCounters();
  constexpr std::uint64_t kRowCells = std::uint64_t{11} * kWidth;
  if (gpu) {
    EXPECT_EQ(after.cellBytes - before.cellBytes, kRowCells * sizeof(Cell));
    EXPECT_EQ(after.paletteBytes, before.paletteBytes);
    EXPECT_EQ(after.convertedPixels, before.convertedPixels);
  } else if (ConvertsChangedTiles(*backend_)) {
    // Rows 10..20 lie in the first row of tiles, all of it across; of those
    // tiles only the drawn rows are converted.
    const int tilesAcross = (kWidth + auralith::platform::kTileSize - 1) / auralith::platform::kTileSize;
    EXPECT_EQ(after.tilesSent - before.tilesSent, static_cast<std::uint64_t>(tilesAcross));
    EXPECT_EQ(after.convertedPixels - before.convertedPixels, kRowCells);
    EXPECT_EQ(after.rectanglesSent - before.rectanglesSent, 1u);
  } else {
    EXPECT_EQ(after.convertedPixels - before.convertedPixels, kRowCells);
  }
  EXPECT_TRUE(ShowsExactly(scene_.expected(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Renderers, SdlWindowsTest,
    ::testing::Values(Painting{"Software", "software", "cpu"}, Painting{"Accelerated", nullptr, "cpu"},
                      Painting{"GpuLookUp", nullptr, "gpu"}, Painting{"Automatic", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<Painting>& param) { return std::string(param.param.name); });

// Input driven through the server with xdotool, onto a native window covering
// the screen. Every action is followed by a pointer move to a fresh spot;
// everything that arrives before that move is the action's whole result, so a
// key reported twice cannot hide in a timeout.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XVFB();
    if (!ProgramAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    Open(1);
  }

  void Open(int uiScale) {
    backend_.reset();  // one SDL at a time
    scene_ = std::make_unique<Scene>();
    backend_ = std::make_unique<SdlBackend>(SdlBackend::Options{uiScale});
    screen_ = scene_->add({0, 0, kWidth, kHeight}, "Screen", true);
    scene_->present(*backend_, true);
    // Keyboard input follows the pointer on a server without a window manager.
    ASSERT_TRUE(Xdo("mousemove 400 300"));
    Act("sleep 0");  // whatever showing the window produced
  }

  static bool Xdo(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
  }

  // Runs `args`, then the marker move to a spot inside `markers`, and returns
  // what came before the marker.
  std::vector<InputEvent> Act(const std::string& args, const PixelRect& markers = {100, 100, 500, 300}) {
    EXPECT_TRUE(Xdo(args)) << args;
    std::vector<InputEvent> events;
    const int mx = markers.x + marker_ % markers.width, my = markers.y + marker_ % markers.height;
    ++marker_;
    EXPECT_TRUE(Xdo("mousemove " + std::to_string(mx) + " " + std::to_string(my)));
    bool seen = false;
    WaitUntil([&] {
      InputEvent e;
      while (!seen && backend_->pollEvent(e)) {
        if (e.kind == Kind::MouseMove && e.x == mx && e.y == my) {
          seen = true;
        } else {
          events.push_back(e);
        }
      }
      return seen;
    });
    EXPECT_TRUE(seen) << "the marker move after '" << args << "' never arrived";
    return events;
  }

  static std::vector<int> CharCodes(const std::vector<InputEvent>& events) {
    std::vector<int> codes;
    for (const InputEvent& e : events) {
      if (e.kind == Kind::KeyChar) codes.push_back(e.charCode);
    }
    return codes;
  }
  static int Count(const std::vector<InputEvent>& events, Kind kind) {
    int n = 0;
    for (const InputEvent& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }
  static std::vector<InputEvent> Presses(const std::vector<InputEvent>& events) {
    std::vector<InputEvent> presses;
    for (const InputEvent& e : events) {
      if (e.kind == Kind::MouseDown || e.kind == Kind::MouseUp) presses.push_back(e);
    }
    return presses;
  }

  std::unique_ptr<Scene> scene_;
  ScreenWindow* screen_ = nullptr;
  std::unique_ptr<SdlBackend> backend_;
  int marker_ = 0;
};

TEST_F(SdlInputTest, PointerMovesAndClicksArriveInScreenCoordinates) {
  const std::vector<InputEvent> moved = Act("mousemove 123 45");
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.back().kind, Kind::MouseMove);
  EXPECT_EQ(moved.back().x, 123);
  EXPECT_EQ(moved.back().y, 45);

  for (const int button : {1, 2, 3}) {
    ASSERT_TRUE(Xdo("mousemove 321 234"));
    const std::vector<InputEvent> presses = Presses(Act("click " + std::to_string(button)));
    ASSERT_EQ(presses.size(), 2u) << "button " << button;
    EXPECT_EQ(presses[0].kind, Kind::MouseDown);
    EXPECT_EQ(presses[1].kind, Kind::MouseUp);
    for (const InputEvent& e : presses) {
      EXPECT_EQ(e.button, button);
      EXPECT_EQ(e.x, 321);
      EXPECT_EQ(e.y, 234);
      EXPECT_EQ(e.shift, 0);
    }
  }

  const std::vector<InputEvent> shifted = Presses(Act("keydown shift click 1 keyup shift"));
  EXPECT_EQ(shifted.size(), 2u);
  for (const InputEvent& e : shifted) EXPECT_EQ(e.shift, 1);
}

TEST_F(SdlInputTest, AtUiScaleTwoClicksArriveInTheStacksCoordinates) {
  Open(2);
  // Shown at (60, 40), 40 x 20 physical pixels, over the native screen window.
  scene_->add({30, 20, 20, 10}, "Dialog");
  scene_->present(*backend_);
  struct Case {
    int x, y;            // physical, where xdotool clicks
    int stackX, stackY;  // where the program is told
  };
  const Case cases[] = {
      {60, 40, 30, 20},
      {61, 41, 30, 20},
      {62, 40, 31, 20},
      {75, 47, 37, 23},
      {99, 59, 49, 29},
      // Just outside: the native window below, pixel for pixel.
      {59, 39, 59, 39},
      {100, 60, 100, 60},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Xdo("mousemove " + std::to_string(c.x) + " " + std::to_string(c.y)));
    const std::vector<InputEvent> presses = Presses(Act("click 1"));
    ASSERT_EQ(presses.size(), 2u) << c.x << ", " << c.y;
    for (const InputEvent& e : presses) {
      EXPECT_EQ(e.x, c.stackX) << "clicked at " << c.x << ", " << c.y;
      EXPECT_EQ(e.y, c.stackY) << "clicked at " << c.x << ", " << c.y;
    }
  }
}

TEST_F(SdlInputTest, AGrabKeepsPointerAndKeysInItsWindowUntilReleased) {
  const std::string& display = XvfbEnvironment::display();
  // A window a pixel short of the screen is not the saver, which holds
  // everything from its start: this is a dialog's grab, as in setup mode.
  scene_->stack().setRect(screen_, {0, 0, kWidth - 1, kHeight});
  scene_->present(*backend_);
  const PixelRect modalRect{100, 100, 200, 150};
  const PixelRect insideModal{110, 110, 150, 100};
  ScreenWindow* modal = scene_->add(modalRect, "Modal");
  scene_->stack().setVisible(modal, false);
  scene_->present(*backend_);
  FocusThief thief(display, 740, 540, 40, 40);
  ASSERT_TRUE(thief.ready());
  thief.takeFocus();
  // Another client has the keyboard: keys typed do not reach the program.
  EXPECT_TRUE(CharCodes(Act("type a")).empty());

  // Asked for before the window first shows, as a system-modal form does.
  backend_->grabInput(modal);
  EXPECT_EQ(SDL_GetGrabbedWindow(), nullptr);
  EXPECT_FALSE(PointerGrabbedElsewhere(display));
  EXPECT_FALSE(KeyboardGrabbedElsewhere(display));
  scene_->stack().setVisible(modal, true);
  scene_->present(*backend_);
  // SDL grabs once the window has the focus, which a poll delivers.
  ASSERT_TRUE(WaitUntil([&] {
    InputEvent e;
    while (backend_->pollEvent(e)) {
    }
    return SDL_GetGrabbedWindow() != nullptr;
  }));
  EXPECT_TRUE(PointerGrabbedElsewhere(display));
  EXPECT_TRUE(KeyboardGrabbedElsewhere(display));
  EXPECT_EQ(CharCodes(Act("type b", insideModal)), std::vector<int>{'b'});
  // Sent over another client's window, the pointer stays inside the modal one.
  const std::vector<InputEvent> outside = Act("mousemove 760 560 click 1", insideModal);
  EXPECT_EQ(Presses(outside).size(), 2u);
  for (const InputEvent& e : outside) {
    EXPECT_TRUE(Contains(modalRect, e.x, e.y)) << "input at " << e.x << ", " << e.y;
  }
  const std::vector<InputEvent> inside = Presses(Act("mousemove 150 160 click 1", insideModal));
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_EQ(inside[0].x, 150);
  EXPECT_EQ(inside[0].y, 160);
  for (const InputEvent& e : outside) EXPECT_EQ(e.window, inside[0].window) << "reported against the modal window";

  // Released and hidden, as a form that closes does it.
  backend_->grabInput(nullptr);
  scene_->stack().setVisible(modal, false);
  scene_->present(*backend_);
  EXPECT_FALSE(PointerGrabbedElsewhere(display));
  EXPECT_FALSE(KeyboardGrabbedElsewhere(display));
  thief.takeFocus();
  EXPECT_TRUE(CharCodes(Act("type c")).empty());
  EXPECT_TRUE(Presses(Act("mousemove 760 560 click 1")).empty()) << "a click on another client's window";
  const std::vector<InputEvent> free = Act("mousemove 500 420");
  ASSERT_FALSE(free.empty());
  EXPECT_EQ(free.back().kind, Kind::MouseMove);
  EXPECT_EQ(free.back().x, 500);
  EXPECT_EQ(free.back().y, 420);
}

// The full-screen window is the saver: it holds keyboard and pointer from the
// start, whatever takes the focus, and puts a window raised over it back below.
TEST_F(SdlInputTest, TheFullScreenWindowKeepsTheInputWhateverTakesTheFocus) {
  const std::string& display = XvfbEnvironment::display();
  EXPECT_TRUE(PointerGrabbedElsewhere(display));
  EXPECT_TRUE(KeyboardGrabbedElsewhere(display));
  FocusThief thief(display, 740, 540, 40, 40);
  ASSERT_TRUE(thief.ready());
  thief.takeFocus();
  EXPECT_EQ(CharCodes(Act("type a")), std::vector<int>{'a'}) << "the key still reaches the saver";
  EXPECT_TRUE(PointerGrabbedElsewhere(display));
  EXPECT_TRUE(KeyboardGrabbedElsewhere(display));
  const std::vector<TopLevel> tops = MappedTopLevels(display);
  const auto at = [&](const std::string& title) {
    return std::find_if(tops.begin(), tops.end(), [&](const TopLevel& t) { return t.title == title; }) -
           tops.begin();
  };
  ASSERT_LT(at("Screen"), static_cast<std::ptrdiff_t>(tops.size()));
  EXPECT_LT(at("focus thief"), at("Screen")) << "the other window went back below";
}

TEST_F(SdlInputTest, KeysGiveTheirCharacterOnceOrKeyOther) {
  struct Case {
    const char* action;
    std::vector<int> chars;
    int keyOthers;  // modifier and non-character key presses
    int modifiers;  // held with the character: 1 Shift, 2 Ctrl, 4 Alt
  };
  const Case cases[] = {
      {"type a", {'a'}, 0, 0},         {"key 1", {'1'}, 0, 0},       {"key space", {' '}, 0, 0},
      {"key shift+a", {'A'}, 1, 1},    {"key Return", {13}, 0, 0},   {"key KP_Enter", {13}, 0, 0},
      {"key Escape", {27}, 0, 0},      {"key BackSpace", {8}, 0, 0}, {"key Tab", {9}, 0, 0},
      {"key ctrl+a", {1}, 1, 2},       {"key ctrl+c", {3}, 1, 2},    {"key ctrl+z", {26}, 1, 2},
      {"key ctrl+shift+a", {1}, 2, 3}, {"key Shift_L", {}, 1, 0},    {"key Alt_L", {}, 1, 0},
      {"key Delete", {}, 1, 0},        {"key Left", {}, 1, 0},       {"key F1", {}, 1, 0},
  };
  for (const Case& c : cases) {
    const std::vector<InputEvent> events = Act(c.action);
    EXPECT_EQ(CharCodes(events), c.chars) << c.action;
    EXPECT_EQ(Count(events, Kind::KeyOther), c.keyOthers) << c.action;
    for (const InputEvent& e : events) {
      if (e.kind == Kind::KeyChar) {
        EXPECT_EQ(e.shift, c.modifiers) << c.action;
      }
    }
  }
}

TEST_F(SdlInputTest, TextBecomesOneCharacterPerCodePoint) {
  // Text as an input method hands it over, several characters at once and
  // beyond ASCII; a malformed byte is dropped.
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3\xA9z\xE2\x82\xAC\xFF\xF0\x9F\x98\x80");
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  std::vector<int> codes;
  InputEvent e;
  while (backend_->pollEvent(e)) {
    if (e.kind == Kind::KeyChar) codes.push_back(e.charCode);
  }
  EXPECT_EQ(codes, (std::vector<int>{0xE9, 'z', 0x20AC, 0x1F600}));
}

TEST_F(SdlInputTest, AWaitEndsWhenInputOrATerminationIsPending) {
  // Deadlines far beyond anything the wake-ups need: returning before them is
  // the behaviour, not a measure of speed.
  ASSERT_TRUE(Xdo("mousemove 222 111"));
  std::int64_t deadline = backend_->nowMicros() + 30'000'000;
  InputEvent e;
  bool moved = false;
  // A wait may also end for an event that polling then drops; the caller waits again.
  while (!moved && backend_->nowMicros() < deadline) {
    backend_->waitForEvent(deadline);
    while (backend_->pollEvent(e)) moved = moved || (e.kind == Kind::MouseMove && e.x == 222 && e.y == 111);
  }
  EXPECT_TRUE(moved);
  EXPECT_LT(backend_->nowMicros(), deadline);

  ::raise(SIGTERM);
  deadline = backend_->nowMicros() + 30'000'000;
  backend_->waitForEvent(deadline);
  EXPECT_LT(backend_->nowMicros(), deadline);
  ASSERT_TRUE(backend_->pollEvent(e));
  EXPECT_EQ(e.kind, Kind::Terminate);

  // A termination that comes while the wait is on ends it too, on whichever
  // thread the signal lands.
  while (backend_->pollEvent(e)) {
  }
  for (const bool sameThread : {true, false}) {
    const pthread_t waiter = ::pthread_self();
    std::thread terminator([waiter, sameThread] {
      std::this_thread::sleep_for(100ms);
      if (sameThread) {
        ::pthread_kill(waiter, SIGTERM);
      } else {
        ::raise(SIGTERM);  // this thread's own
      }
    });
    deadline = backend_->nowMicros() + 30'000'000;
    backend_->waitForEvent(deadline);
    EXPECT_LT(backend_->nowMicros(), deadline) << (sameThread ? "the waiting thread" : "another thread");
    terminator.join();
    ASSERT_TRUE(backend_->pollEvent(e));
    EXPECT_EQ(e.kind, Kind::Terminate);
    while (backend_->pollEvent(e)) {
    }
  }
}

}  // namespace
