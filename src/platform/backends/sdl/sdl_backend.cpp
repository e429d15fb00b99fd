#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/sdl/input_focus.h"
#include "platform/backends/sdl/sdl_handles.h"
#include "platform/backends/sdl/sdl_input.h"
#include "platform/backends/sdl/shown_window.h"
#include "platform/backends/sdl/wayland_session.h"
#include "platform/backends/sdl/wayland_toplevels.h"
#include "platform/backends/sdl/x11_screen_hold.h"
#include "platform/real_clock.h"
#include "platform/termination_signals.h"

namespace auralith::platform {

namespace {

using sdl::fail;
using sdl::RendererPtr;
using sdl::ShownWindow;
using sdl::WindowPtr;

// SDL's video subsystem for the backend's lifetime.
class VideoSession {
 public:
  VideoSession() {
    // The program decides when the desktop's saver may start; SDL must not
    // switch it off on its own when the video subsystem starts.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Termination signals are ours (they become Terminate events), and closing
    // a window is a close request, never an automatic quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "Auralith");
    // Windows at the UI scale show each pixel as a sharp square.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The click that brings a window to the front is a click on it, as on the
    // old desktop; SDL would drop a click that comes with the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A compositor SDL cannot use gets one line from us, not a crash in SDL.
    sdl::CheckWaylandBeforeVideo();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot open the display");
    // With no display at all SDL falls back to drivers that show nothing. A
    // saver nobody can see is a failure, unless someone asked for it by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible = name == "offscreen" || name == "dummy" || name == "evdev";
    if (invisible && (requested == nullptr || name != requested)) {
      SDL_Quit();
      throw std::runtime_error(
          "display: cannot open the display: none found (DISPLAY or "
          "WAYLAND_DISPLAY not usable), only SDL's invisible '" +
          name + "' driver started");
    }
  }
  ~VideoSession() {
    // Whatever happened, the desktop's own saver works again after us.
    SDL_EnableScreenSaver();
    SDL_Quit();
  }
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;
};

// SDL's wait for events does not end for a signal, so a thread of ours reads
// the signal pipe and wakes the wait with an event of its own.
class SignalWatcher {
 public:
  SignalWatcher() : watcher_([this] { watch(); }) {}
  ~SignalWatcher() {
    signals_.write('q');
    watcher_.join();
  }
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  void watch() const {
    for (;;) {
      char byte = 0;
      const ssize_t got = ::read(signals_.readFd(), &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || byte == 'q') return;
      // Any event ends the wait; pollEvent reports the request before it.
      SDL_Event wake{};
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    }
  }

  TerminationSignals signals_{TerminationSignals::Reading::Blocking};
  std::thread watcher_;
};

WindowPtr createCoveringWindow(const SDL_Rect& bounds) {
  SDL_Window* window = SDL_CreateWindow("Auralith", bounds.x, bounds.y, bounds.w, bounds.h,
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (window == nullptr) fail("cannot create a window");
  return WindowPtr(window);
}

RendererPtr createRenderer(SDL_Window* window, Uint32 flags) {
  return RendererPtr(SDL_CreateRenderer(window, -1, flags));
}

// Old layouts stay readable on very wide or very dense primary displays.
int automaticUiScale(const SDL_Rect& primary) {
  float diagonal = 0, horizontal = 0, vertical = 0;
  const bool dense = SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) == 0 && horizontal >= 192.0f;
  return primary.w >= 3600 || dense ? 2 : 1;
}

}  // namespace

struct SdlBackend::Impl final : sdl::InputWindows {
  // A black window covering one of the other displays.
  struct CoverWindow {
    WindowPtr window;
    RendererPtr renderer;
  };

  // Declaration order is teardown order reversed: SDL goes last.
  VideoSession video;
  SignalWatcher signals;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  SDL_Rect primary{};
  int scale = 1;
  // Outlives every shown window: it holds the GPU path's shared context.
  sdl::Presentation presentation;
  std::vector<CoverWindow> coverWindows;
  bool coversShown = false;
  // The stack's windows as last presented, bottom to top.
  std::vector<std::unique_ptr<ShownWindow>> shown;
  // The window asked to hold the input (only compared: it may be gone), and
  // the SDL window that holds it now; they differ until the first is shown.
  const ScreenWindow* grabTarget = nullptr;
  ShownWindow* grabbed = nullptr;
  // Set when a grab ended: the window that took the keyboard focus for it may
  // go, and without a window manager nobody else hands the focus on.
  bool handFocusOn = false;
  // The keyboard follows the program's active window.
  sdl::InputFocus focus;
  sdl::InputTranslator input;
  // A refresh wait ended early for input since the last pollEvent: the next
  // ones sleep their whole time, so input left in the queue cannot make the
  // refreshes run ahead.
  bool wokeForInput = false;
  // On X11, while the saver shows: its hold on the screen. Goes before the
  // windows it holds.
  std::unique_ptr<sdl::X11ScreenHold> hold;
  // On Wayland the stack is shown as the compositor's toplevels.
  bool wayland = sdl::OnWayland();
  sdl::WaylandToplevels toplevels;

  explicit Impl(const Options& options) : presentation(chosenPresentation(options)) {
    if (SDL_GetDisplayBounds(0, &primary) != 0) fail("cannot read the display's size");
    scale = options.uiScale > 0 ? options.uiScale : automaticUiScale(primary);

    // The covers belong to the full-screen saver: past any compositor like it.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 1; i < displays; ++i) {
      SDL_Rect bounds{};
      if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
      CoverWindow cover;
      cover.window = createCoveringWindow(bounds);
      cover.renderer = createRenderer(cover.window.get(), SDL_RENDERER_ACCELERATED);
      if (!cover.renderer) cover.renderer = createRenderer(cover.window.get(), SDL_RENDERER_SOFTWARE);
      if (!cover.renderer) fail("cannot create a renderer for display " + std::to_string(i));
      coverWindows.push_back(std::move(cover));
    }
    if (wayland) {
      for (CoverWindow& cover : coverWindows) sdl::FollowFullScreen(cover.window.get(), true);
    }
    input.start();
  }

  static sdl::PresentationMode chosenPresentation(const Options& options) {
    if (options.presentation != Presentation::Automatic) {
      return options.presentation == Presentation::Cpu ? sdl::PresentationMode::Cpu : sdl::PresentationMode::Gpu;
    }
    return sdl::PresentationModeNamed(std::getenv("AURALITH_PRESENTATION"));
  }

  static void drawCover(CoverWindow& cover) {
    SDL_SetRenderDrawColor(cover.renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(cover.renderer.get());
    SDL_RenderPresent(cover.renderer.get());
  }

  // The topmost shown window that is the full-screen saver, if any.
  const ShownWindow* fullScreenWindow() const {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      if ((*it)->shown() && (*it)->fullScreen()) return it->get();
    }
    return nullptr;
  }

  // The other displays are black while the saver shows; true when that changed.
  bool followCovers() {
    const bool wanted = fullScreenWindow() != nullptr;
    if (wanted == coversShown) return false;
    coversShown = wanted;
    for (CoverWindow& cover : coverWindows) {
      if (wanted) {
        SDL_ShowWindow(cover.window.get());
        drawCover(cover);
      } else {
        SDL_HideWindow(cover.window.get());
      }
    }
    return true;
  }

  // Puts the windows on the desktop in the stack's order and redraws them, so
  // whatever a change uncovered shows at once rather than at its exposure.
  void restack() {
    if (coversShown) {
      for (CoverWindow& cover : coverWindows) SDL_RaiseWindow(cover.window.get());
    }
    for (const auto& w : shown) {
      if (w->shown()) SDL_RaiseWindow(w->window());
    }
    for (const auto& w : shown) {
      if (w->shown()) w->draw();
    }
  }

  void releaseGrab() {
    if (grabbed == nullptr) return;
    SDL_Window* w = grabbed->window();
    // Under the hold SDL never had the grabs, and an ungrab from SDL would end
    // the hold's own.
    if (!hold) {
      SDL_SetWindowKeyboardGrab(w, SDL_FALSE);
      SDL_SetWindowGrab(w, SDL_FALSE);
      SDL_SetWindowAlwaysOnTop(w, SDL_FALSE);
    }
    grabbed = nullptr;
    handFocusOn = true;
  }

  // Gives the grab to the target's window once it is shown; takes it back
  // when the target is hidden, gone or released.
  void followGrab() {
    ShownWindow* target = nullptr;
    const ScreenWindow* wanted = wayland ? toplevels.viewOf(grabTarget) : grabTarget;
    for (const auto& w : shown) {
      if (wanted != nullptr && w->source() == wanted && w->shown()) target = w.get();
    }
    if (target == grabbed) return;
    releaseGrab();
    if (target == nullptr) return;
    SDL_Window* w = target->window();
    grabbed = target;
    handFocusOn = false;
    if (hold) {
      followHold();
      return;
    }
    SDL_SetWindowAlwaysOnTop(w, SDL_TRUE);
    SDL_RaiseWindow(w);
    // SDL grabs only for the window with the keyboard focus, and without a
    // window manager raising a window does not give it the focus.
    SDL_SetWindowInputFocus(w);
    SDL_SetWindowGrab(w, SDL_TRUE);
    SDL_SetWindowKeyboardGrab(w, SDL_TRUE);
  }

  // On X11 the saver holds the screen from its first picture to the end: the
  // hold starts when the full-screen window shows and learns of every change
  // of our windows.
  void followHold() {
    const ShownWindow* saver = fullScreenWindow();
    if (saver == nullptr) {
      hold.reset();
      return;
    }
    if (!hold) {
      hold = sdl::X11ScreenHold::ForWindow(saver->window());
      if (!hold) return;
      // SDL's own grabs would fight the hold's: it takes them over.
      if (grabbed != nullptr) {
        SDL_SetWindowKeyboardGrab(grabbed->window(), SDL_FALSE);
        SDL_SetWindowGrab(grabbed->window(), SDL_FALSE);
      }
    }
    std::vector<SDL_Window*> ours;
    for (const auto& w : shown) {
      if (w->shown()) ours.push_back(w->window());
    }
    // The topmost of ours holds the input: the modal window the program
    // routes keys to, which is also the one given the keyboard focus.
    hold->hold(ours, nullptr);
  }

  // What the hold found due, done; windows someone destroyed made anew.
  void tickHold(std::int64_t now) {
    if (!hold) return;
    hold->tick(now);
    const std::vector<SDL_Window*> gone = hold->takeDestroyed();
    if (gone.empty()) return;
    for (const auto& w : shown) {
      if (std::find(gone.begin(), gone.end(), w->window()) != gone.end()) w->remake();
    }
    followHold();
    hold->tick(now);
  }

  void handFocusToTopmost() {
    if (!handFocusOn) return;
    handFocusOn = false;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      if (!(*it)->shown()) continue;
      SDL_SetWindowInputFocus((*it)->window());
      return;
    }
  }

  // Where a point of SDL window `id` is in the stack's coordinates; false when
  // the window is not (or no longer) ours.
  bool stackPosition(Uint32 id, int localX, int localY, int& x, int& y, int& window) const override {
    for (const auto& w : shown) {
      if (w->id() != id) continue;
      if (!wayland || !toplevels.stackPoint(w->source(), localX, localY, x, y)) {
        x = w->stackX(localX);
        y = w->stackY(localY);
      }
      window = static_cast<int>(id);
      return true;
    }
    for (const CoverWindow& cover : coverWindows) {
      if (id != SDL_GetWindowID(cover.window.get())) continue;
      // Input on another display is input on the saver: kept inside it, so
      // it is the window found there.
      const ShownWindow* saver = fullScreenWindow();
      if (saver == nullptr) return false;
      int coverX = 0, coverY = 0;
      SDL_GetWindowPosition(cover.window.get(), &coverX, &coverY);
      const PixelRect& r = saver->rect();
      x = std::clamp(coverX - primary.x + localX, r.x, r.x + r.width - 1);
      y = std::clamp(coverY - primary.y + localY, r.y, r.y + r.height - 1);
      window = static_cast<int>(saver->id());
      return true;
    }
    return false;
  }

  // Without a window manager a click does not move the keyboard; on one of
  // the stack's windows it should.
  void clickedWindow(Uint32 id) override {
    for (const auto& w : shown) {
      if (w->id() == id && w->shown()) focus.clicked(w->window());
    }
  }

  bool ours(Uint32 id) const {
    int x = 0, y = 0, window = 0;
    for (const CoverWindow& cover : coverWindows) {
      if (id == SDL_GetWindowID(cover.window.get())) return true;
    }
    return stackPosition(id, 0, 0, x, y, window);
  }

  void redraw(Uint32 id) {
    for (const auto& w : shown) {
      if (w->id() == id) w->draw();
    }
    for (CoverWindow& cover : coverWindows) {
      if (id == SDL_GetWindowID(cover.window.get()) && coversShown) drawCover(cover);
    }
  }

  InputEvent make(InputEvent::Kind kind) const { return input.make(kind); }

  // Turns one SDL event into what the program handles; false when it handles none.
  bool translate(const SDL_Event& e, InputEvent& out) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            if (!ours(e.window.windowID)) return false;
            out = make(InputEvent::Kind::CloseRequest);
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            redraw(e.window.windowID);
            return false;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_ENTER:
          case SDL_WINDOWEVENT_LEAVE:
          case SDL_WINDOWEVENT_SHOWN:
            // SDL may have let the grabs go on its way here.
            if (hold) hold->inputMayHaveMoved();
            return false;

          default:
            return false;
        }
      case SDL_SYSWMEVENT:
        if (hold) hold->handle(e.syswm.msg);
        return false;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The driver may have dropped the textures' contents: convert every row
        // at the next present.
        for (const auto& w : shown) w->markStale();
        return false;
      case SDL_QUIT:
        out = make(InputEvent::Kind::CloseRequest);
        return true;
      default:
        return input.translate(e, *this, out);
    }
  }
};

SdlBackend::SdlBackend() : SdlBackend(Options{}) {}

SdlBackend::SdlBackend(Options options) : impl_(std::make_unique<Impl>(options)) {}

SdlBackend::~SdlBackend() = default;

DisplayInfo SdlBackend::displayInfo() const {
  // An emulated palette display, whatever the real one's depth.
  return DisplayInfo{impl_->primary.w, impl_->primary.h, 1, 8};
}

int SdlBackend::uiScale() const { return impl_->scale; }

std::int64_t SdlBackend::nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - impl_->start)
      .count();
}

double SdlBackend::secondsSinceMidnight() { return LocalSecondsSinceMidnight(); }

void SdlBackend::sleepMicros(std::int64_t micros) { SleepMonotonicMicros(micros); }

void SdlBackend::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlBackend::setDesktopScreenSaverEnabled(bool enabled) {
  if (enabled) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

void SdlBackend::presentWindows(const std::vector<ScreenWindow*>& stack, const ColourTable& colours,
                                bool paletteChanged) {
  Impl& s = *impl_;
  const std::vector<ScreenWindow*>& bottomToTop = s.wayland ? s.toplevels.follow(stack, s.scale) : stack;
  bool restack = false;
  // While the saver shows, every window of ours is out of the window manager's
  // reach (nothing can iconify, hide or move it); SDL reads this as it makes one.
  const bool saverShows =
      s.hold != nullptr || std::any_of(bottomToTop.begin(), bottomToTop.end(), [&s](const ScreenWindow* w) {
        return w->visible && w->nativeResolution && w->rect == PixelRect{0, 0, s.primary.w, s.primary.h};
      });
  SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, saverShows ? "1" : "0");
  std::vector<std::unique_ptr<ShownWindow>> next;
  next.reserve(bottomToTop.size());
  for (ScreenWindow* w : bottomToTop) {
    std::unique_ptr<ShownWindow> window;
    auto known = std::find_if(s.shown.begin(), s.shown.end(),
                              [w](const std::unique_ptr<ShownWindow>& k) { return k && k->source() == w; });
    if (known != s.shown.end()) {
      window = std::move(*known);
    } else if (w->visible && w->rect.width > 0 && w->rect.height > 0) {
      // Made when it is first to be seen: a form that never shows costs no window.
      window = std::make_unique<ShownWindow>(*w, s.primary, s.scale, s.presentation);
    }
    if (window) {
      if (s.wayland) sdl::PrepareWaylandWindow(window->window(), *w, s.primary, s.scale);
      if (window->follow(*w, colours, paletteChanged)) restack = true;
      // Raised in the stack without being moved or shown.
      if (w->layoutChanged && window->shown()) restack = true;
      next.push_back(std::move(window));
    }
    w->layoutChanged = false;
  }
  // What is left has left the stack; its SDL windows go with `shown`'s old contents.
  for (const auto& gone : s.shown) {
    if (!gone) continue;
    if (gone.get() == s.grabbed) {
      s.grabbed = nullptr;
      s.handFocusOn = true;
    }
    if (gone->shown()) restack = true;
  }
  s.shown = std::move(next);
  if (s.grabTarget != nullptr && std::find(stack.begin(), stack.end(), s.grabTarget) == stack.end()) {
    s.grabTarget = nullptr;
  }
  if (s.followCovers()) restack = true;
  if (restack) s.restack();
  s.followHold();
  s.followGrab();
  s.handFocusToTopmost();
  s.focus.follow(s.shown, restack);
  s.followHold();
  s.tickHold(nowMicros());
}

void SdlBackend::activateWindow(const ScreenWindow* window) { impl_->focus.request(window); }

void SdlBackend::grabInput(const ScreenWindow* window) {
  impl_->grabTarget = window;
  impl_->followGrab();
  // Under the hold a release hands the input to our window on top, never to nobody.
  impl_->followHold();
}

bool SdlBackend::pollEvent(InputEvent& event) {
  Impl& s = *impl_;
  s.wokeForInput = false;
  if (TerminationSignals::takeRequest()) {
    event = s.make(InputEvent::Kind::Terminate);
    return true;
  }
  if (s.input.takePending(event)) return true;
  s.tickHold(nowMicros());
  SDL_Event e;
  for (int round = 0; round < 2; ++round) {
    while (SDL_PollEvent(&e) != 0) {
      if (s.translate(e, event)) return true;
    }
    // SDL ends a round of polling at a marker it queued after its last pump;
    // an event pushed behind the marker waits for the next round. "Nothing"
    // should mean nothing is queued, so take that round now.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE) break;
  }
  // SDL's own handling of what it just pumped may have let the grabs go:
  // they are back before the program waits.
  s.tickHold(nowMicros());
  return false;
}

void SdlBackend::waitForEvent(std::int64_t untilMicros) {
  Impl& s = *impl_;
  if (TerminationSignals::requested() || s.input.hasPending()) return;
  const std::int64_t left = untilMicros - nowMicros();
  if (left <= 0) return;
  // Whole milliseconds, rounded up: waking early would only lead to another wait.
  std::int64_t millis = std::min<std::int64_t>((left + 999) / 1000, 1000 * 1000);
  // The hold keeps its pace (grabs retried, stacking checked) while idle.
  if (s.hold) millis = std::min<std::int64_t>(millis, sdl::X11ScreenHold::kTickMicros / 1000);
  // A null event leaves whatever arrives in the queue for pollEvent.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(millis));
}

void SdlBackend::waitForRefresh(std::int64_t untilMicros) {
  Impl& s = *impl_;
  auto inputPending = [&] {
    return TerminationSignals::requested() || s.input.hasPending() ||
           SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
  };
  if (!s.wokeForInput && !inputPending()) {
    // Whole milliseconds, rounded down, watching the display connection; the
    // rest is slept exactly so the refresh keeps its time.
    const std::int64_t millis = std::min<std::int64_t>((untilMicros - nowMicros()) / 1000, 1000 * 1000);
    if (millis > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(millis));
    if (nowMicros() < untilMicros && inputPending()) {
      s.wokeForInput = true;
      return;
    }
  }
  sleepMicros(untilMicros - nowMicros());
}

std::string SdlBackend::rendererName() const {
  const auto& shown = impl_->shown;
  return shown.empty() ? std::string{} : shown.back()->rendererName();
}

bool SdlBackend::presentsOnGpu() const {
  const auto& shown = impl_->shown;
  return !shown.empty() && shown.back()->onGpu();
}

const sdl::PresentationCounters& SdlBackend::presentationCounters() const {
  return impl_->presentation.counters();
}

std::string SdlBackend::gpuUnavailable() const { return impl_->presentation.gpuUnavailable(); }

}  // namespace auralith::platform
