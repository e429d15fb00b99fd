// The SDL backend on a private Xvfb: what the server shows after a present,
// which rows a present converts, input typed and clicked with xdotool, and
// termination signals.
#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "sdl/x_screen.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::platform::ColourTable;
using auralith::platform::DisplayInfo;
using auralith::platform::FixedCell;
using auralith::platform::HeadlessBackend;
using auralith::platform::IndexedSurface;
using auralith::platform::InputEvent;
using auralith::platform::PackRgb;
using auralith::platform::PaletteCell;
using auralith::platform::Rgb;
using auralith::platform::SdlBackend;
using auralith::testing::GrabScreen;
using auralith::testing::ProgramAvailable;
using auralith::testing::ScreenImage;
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

 private:
  static inline std::unique_ptr<XvfbServer> server_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

#define SKIP_WITHOUT_XVFB()                                                            \
  do {                                                                                 \
    const XvfbServer* server = XvfbEnvironment::server();                             \
    if (server == nullptr || !server->running())                                       \
      GTEST_SKIP() << "no Xvfb: " << (server ? server->failure() : "not started");   \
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

ScreenImage Grab() { return GrabScreen(XvfbEnvironment::server()->display()); }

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
             << "first difference at (" << i % kWidth << ", " << i / kWidth << "): shows 0x"
             << std::hex << last.pixels[i] << ", expected 0x" << expected[i];
    }
  }
  return ::testing::AssertionFailure();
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

TEST(SdlBackend, DisplayInfoIsThePrimaryDisplayAsAPaletteDisplay) {
  SKIP_WITHOUT_XVFB();
  SdlBackend backend;
  const DisplayInfo info = backend.displayInfo();
  EXPECT_EQ(info.width, kWidth);
  EXPECT_EQ(info.height, kHeight);
  EXPECT_EQ(info.planes, 1);
  EXPECT_EQ(info.bitsPerPixel, 8);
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
      ADD_FAILURE() << label << ": opened a display that does not exist, renderer "
                    << backend.rendererName();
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

// The screen window under either renderer: "software", or whatever SDL
// accelerates with (the fallback included).
class SdlPresentTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XVFB();
    driver_.emplace("SDL_RENDER_DRIVER", GetParam()[0] != '\0' ? GetParam() : nullptr);
    backend_ = std::make_unique<SdlBackend>();
    RecordProperty("renderer", backend_->rendererName());
    cells_.resize(kWidth, kHeight);
    cells_.clearDirty();
  }
  std::optional<ScopedEnv> driver_;
  std::unique_ptr<SdlBackend> backend_;
  IndexedSurface cells_;
  ColourTable colours_;
};

TEST_P(SdlPresentTest, ScreenShowsTheCellsColoursExactlyWhileVisible) {
  colours_.setPaletteEntry(1, Rgb{10, 200, 30});
  colours_.setPaletteEntry(2, Rgb{250, 5, 90});
  colours_.setPaletteEntry(200, Rgb{1, 2, 3});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Bands of two palette entries, a fixed-colour column, a diagonal and the black background.
      auralith::platform::Cell c = PaletteCell(y < kHeight / 2 ? 1 : 2);
      if (x < 50) c = FixedCell(9);
      if (x == y) c = PaletteCell(200);
      if (x >= kWidth - 10 && y >= kHeight - 10) c = auralith::platform::kBlack;
      cells_.put(x, y, c);
    }
  }
  cells_.markAllDirty();
  backend_->present(cells_, colours_, true);
  // Hidden, nothing of it shows.
  EXPECT_EQ(CentrePixel(), kWhite);

  backend_->setScreenWindowVisible(true);
  EXPECT_TRUE(ShowsExactly(Expected(cells_, colours_))) << backend_->rendererName();

  backend_->setScreenWindowVisible(false);
  EXPECT_TRUE(WaitUntil([] { return CentrePixel() == kWhite; }));
}

TEST_P(SdlPresentTest, OnlyDirtyRowsAreConvertedUnlessThePaletteChanged) {
  cells_.fill(PaletteCell(7));
  colours_.setPaletteEntry(7, Rgb{0, 0, 200});
  backend_->setScreenWindowVisible(true);
  backend_->present(cells_, colours_, true);
  cells_.clearDirty();
  const std::vector<std::uint32_t> blue = Expected(cells_, colours_);
  ASSERT_TRUE(ShowsExactly(blue));

  // The colour table changes but the caller says only rows 10..20 need work:
  // exactly those rows take the new colour.
  colours_.setPaletteEntry(7, Rgb{255, 128, 0});
  cells_.markDirty(10, 20);
  backend_->present(cells_, colours_, false);
  cells_.clearDirty();
  std::vector<std::uint32_t> partly = blue;
  for (int y = 10; y <= 20; ++y) {
    for (int x = 0; x < kWidth; ++x) partly[static_cast<std::size_t>(y * kWidth + x)] = 0xFF8000;
  }
  EXPECT_TRUE(ShowsExactly(partly));

  // Nothing dirty and no palette change: the present leaves the screen as it is.
  colours_.setPaletteEntry(7, Rgb{9, 9, 9});
  backend_->present(cells_, colours_, false);
  EXPECT_TRUE(ShowsExactly(partly));

  // A palette change with no dirty row converts every row.
  backend_->present(cells_, colours_, true);
  EXPECT_TRUE(ShowsExactly(Expected(cells_, colours_)));
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlPresentTest, ::testing::Values("software", ""),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::string(param.param[0] != '\0' ? "Software" : "Accelerated");
                         });

// Input driven through the server with xdotool. Every action is followed by a
// pointer move to a fresh spot; everything that arrives before that move is the
// action's whole result, so a key reported twice cannot hide in a timeout.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XVFB();
    if (!ProgramAvailable("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    backend_ = std::make_unique<SdlBackend>();
    backend_->setScreenWindowVisible(true);
    // Keyboard input follows the pointer on a server without a window manager.
    ASSERT_TRUE(Xdo("mousemove 400 300"));
    Act("sleep 0");  // whatever showing the window produced
  }

  static bool Xdo(const std::string& args) {
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
  }

  // Runs `args`, then the marker move, and returns what came before the marker.
  std::vector<InputEvent> Act(const std::string& args) {
    EXPECT_TRUE(Xdo(args)) << args;
    std::vector<InputEvent> events;
    const int mx = 100 + marker_ % 500, my = 100 + marker_ % 300;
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
    const std::vector<InputEvent> clicked = Act("click " + std::to_string(button));
    std::vector<InputEvent> presses;
    for (const InputEvent& e : clicked) {
      if (e.kind == Kind::MouseDown || e.kind == Kind::MouseUp) presses.push_back(e);
    }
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

  const std::vector<InputEvent> shifted = Act("keydown shift click 1 keyup shift");
  int shiftedPresses = 0;
  for (const InputEvent& e : shifted) {
    if (e.kind != Kind::MouseDown && e.kind != Kind::MouseUp) continue;
    ++shiftedPresses;
    EXPECT_EQ(e.shift, 1);
  }
  EXPECT_EQ(shiftedPresses, 2);
}

TEST_F(SdlInputTest, KeysGiveTheirCharacterOnceOrKeyOther) {
  struct Case {
    const char* action;
    std::vector<int> chars;
    int keyOthers;  // modifier and non-character key presses
    int modifiers;  // held with the character: 1 Shift, 2 Ctrl, 4 Alt
  };
  const Case cases[] = {
      {"type a", {'a'}, 0, 0},
      {"key 1", {'1'}, 0, 0},
      {"key space", {' '}, 0, 0},
      {"key shift+a", {'A'}, 1, 1},
      {"key Return", {13}, 0, 0},
      {"key KP_Enter", {13}, 0, 0},
      {"key Escape", {27}, 0, 0},
      {"key BackSpace", {8}, 0, 0},
      {"key Tab", {9}, 0, 0},
      {"key ctrl+a", {1}, 1, 2},
      {"key ctrl+c", {3}, 1, 2},
      {"key ctrl+z", {26}, 1, 2},
      {"key ctrl+shift+a", {1}, 2, 3},
      {"key Shift_L", {}, 1, 0},
      {"key Alt_L", {}, 1, 0},
      {"key Delete", {}, 1, 0},
      {"key Left", {}, 1, 0},
      {"key F1", {}, 1, 0},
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
}

}  // namespace
