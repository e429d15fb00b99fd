#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/present.h"

namespace auralith::platform {

namespace {

// A signal handler may only set a lock-free flag; pollEvent turns it into a
// Terminate event at the next yield. Being touched from a handler is what
// forces this one value to live at file scope.
volatile std::sig_atomic_t gTerminateRequested = 0;

void requestTerminate(int) { gTerminateRequested = 1; }

constexpr std::array<int, 3> kTerminationSignals{SIGTERM, SIGINT, SIGHUP};

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("display: " + what + ": " + SDL_GetError());
}

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;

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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot open the display");
    // With no display at all SDL falls back to drivers that show nothing. A
    // saver nobody can see is a failure, unless someone asked for it by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool invisible = name == "offscreen" || name == "dummy" || name == "evdev";
    if (invisible && (requested == nullptr || name != requested)) {
      SDL_Quit();
      throw std::runtime_error("display: cannot open the display: none found (DISPLAY or "
                               "WAYLAND_DISPLAY not usable), only SDL's invisible '" + name +
                               "' driver started");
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

class TerminationSignals {
 public:
  TerminationSignals() {
    gTerminateRequested = 0;
    struct sigaction action {};
    action.sa_handler = &requestTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
      sigaction(kTerminationSignals[i], &action, &previous_[i]);
    }
  }
  ~TerminationSignals() {
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
      sigaction(kTerminationSignals[i], &previous_[i], nullptr);
    }
  }
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::array<struct sigaction, kTerminationSignals.size()> previous_{};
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

// Appends one KeyChar per code point of a UTF-8 text; malformed bytes are dropped.
void appendCodePoints(const char* text, int window, int shift, std::deque<InputEvent>& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s != 0) {
    int length = 0;
    int code = 0;
    if (*s < 0x80) {
      length = 1, code = *s;
    } else if ((*s & 0xE0) == 0xC0) {
      length = 2, code = *s & 0x1F;
    } else if ((*s & 0xF0) == 0xE0) {
      length = 3, code = *s & 0x0F;
    } else if ((*s & 0xF8) == 0xF0) {
      length = 4, code = *s & 0x07;
    } else {
      ++s;
      continue;
    }
    int i = 1;
    for (; i < length && (s[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (s[i] & 0x3F);
    if (i < length) {
      ++s;
      continue;
    }
    s += length;
    InputEvent event;
    event.kind = InputEvent::Kind::KeyChar;
    event.charCode = code;
    event.shift = shift;
    event.window = window;
    out.push_back(event);
  }
}

// The character a non-printing key produces, or 0.
int controlCharacter(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    default:
      break;
  }
  const bool ctrlOnly = (key.mod & KMOD_CTRL) != 0 && (key.mod & (KMOD_ALT | KMOD_GUI)) == 0;
  if (ctrlOnly && key.sym >= SDLK_a && key.sym <= SDLK_z) return key.sym - SDLK_a + 1;
  return 0;
}

// The modifier bits of an input event: 1 Shift, 2 Ctrl, 4 Alt.
int modifierBits(Uint16 mod) {
  return ((mod & KMOD_SHIFT) != 0 ? 1 : 0) | ((mod & KMOD_CTRL) != 0 ? 2 : 0) |
         ((mod & KMOD_ALT) != 0 ? 4 : 0);
}

// Whether the event at the head of SDL's queue is the text of the key just taken
// from it. SDL queues a key's text right behind its key-down, within the same
// pump, so a printable key is reported once, as its text.
bool textFollows() {
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
         next.type == SDL_TEXTINPUT;
}

}  // namespace

struct SdlBackend::Impl {
  // A black window covering one of the other displays.
  struct CoverWindow {
    WindowPtr window;
    RendererPtr renderer;
  };

  // Declaration order is teardown order reversed: SDL goes last.
  VideoSession video;
  TerminationSignals signals;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  SDL_Rect screenBounds{};
  WindowPtr screenWindow;
  RendererPtr screenRenderer;
  TexturePtr texture;
  int textureWidth = 0;
  int textureHeight = 0;
  // Set when the texture no longer matches the cells (new, or lost by the driver).
  bool textureStale = true;
  std::vector<CoverWindow> coverWindows;
  std::deque<InputEvent> pending;
  bool visible = false;
  // The modifiers as of the last key event taken from the queue. SDL's own
  // state runs ahead: one poll pumps every pending event before we see the first.
  Uint16 heldModifiers = 0;

  Impl() {
    if (SDL_GetDisplayBounds(0, &screenBounds) != 0) fail("cannot read the display's size");
    screenWindow = createCoveringWindow(screenBounds);
    createScreenRenderer(screenBounds.w, screenBounds.h);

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
    // Printable keys arrive as text, in the keyboard layout the user typed with.
    SDL_StartTextInput();
    heldModifiers = static_cast<Uint16>(SDL_GetModState());
  }

  // Accelerated without vsync (the 60 Hz pacing is ours), else software; the
  // texture must fit too, or the software renderer is used.
  void createScreenRenderer(int width, int height) {
    for (const Uint32 flags : {Uint32{SDL_RENDERER_ACCELERATED}, Uint32{SDL_RENDERER_SOFTWARE}}) {
      // A window takes one renderer at a time: drop the failed one first.
      texture.reset();
      screenRenderer.reset();
      screenRenderer = createRenderer(screenWindow.get(), flags);
      if (screenRenderer && createTexture(width, height)) return;
    }
    fail("cannot create a renderer for the screen window");
  }

  bool createTexture(int width, int height) {
    texture.reset();
    // XRGB8888 has the layout of the converted pixels (0x00RRGGBB) and no alpha
    // to blend; ARGB8888 with blending off is the same thing by another name.
    SDL_RendererInfo info{};
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_GetRendererInfo(screenRenderer.get(), &info) == 0) {
      for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == SDL_PIXELFORMAT_XRGB8888) format = SDL_PIXELFORMAT_XRGB8888;
      }
    }
    texture.reset(SDL_CreateTexture(screenRenderer.get(), format, SDL_TEXTUREACCESS_STREAMING,
                                    width, height));
    if (!texture) return false;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    textureWidth = width;
    textureHeight = height;
    textureStale = true;
    // Black until the first present converts the cells.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) == 0) {
      std::memset(pixels, 0, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
      SDL_UnlockTexture(texture.get());
    }
    return true;
  }

  void drawScreen() {
    if (!visible) return;
    SDL_RenderCopy(screenRenderer.get(), texture.get(), nullptr, nullptr);
    SDL_RenderPresent(screenRenderer.get());
  }

  void drawCover(CoverWindow& cover) {
    if (!visible) return;
    SDL_SetRenderDrawColor(cover.renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(cover.renderer.get());
    SDL_RenderPresent(cover.renderer.get());
  }

  // Offset of window `id` from the screen window, or false when it is not ours.
  bool originOf(Uint32 id, int& dx, int& dy) const {
    if (id == SDL_GetWindowID(screenWindow.get())) {
      dx = dy = 0;
      return true;
    }
    for (const CoverWindow& cover : coverWindows) {
      if (id != SDL_GetWindowID(cover.window.get())) continue;
      int cx = 0, cy = 0, sx = 0, sy = 0;
      SDL_GetWindowPosition(cover.window.get(), &cx, &cy);
      SDL_GetWindowPosition(screenWindow.get(), &sx, &sy);
      dx = cx - sx;
      dy = cy - sy;
      return true;
    }
    return false;
  }

  void redraw(Uint32 id) {
    if (id == SDL_GetWindowID(screenWindow.get())) {
      drawScreen();
      return;
    }
    for (CoverWindow& cover : coverWindows) {
      if (id == SDL_GetWindowID(cover.window.get())) drawCover(cover);
    }
  }

  // An event of `kind` with the modifiers held when it happened.
  InputEvent make(InputEvent::Kind kind) const {
    InputEvent event;
    event.kind = kind;
    event.shift = modifierBits(heldModifiers);
    return event;
  }

  // Turns one SDL event into what the program handles; false when it handles none.
  bool translate(const SDL_Event& e, InputEvent& out) {
    int dx = 0, dy = 0;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (!originOf(e.motion.windowID, dx, dy)) return false;
        out = make(InputEvent::Kind::MouseMove);
        out.x = e.motion.x + dx;
        out.y = e.motion.y + dy;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // The old desktop knows three buttons; side buttons are not input to it.
        if (e.button.button < SDL_BUTTON_LEFT || e.button.button > SDL_BUTTON_RIGHT) return false;
        if (!originOf(e.button.windowID, dx, dy)) return false;
        out = make(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                 : InputEvent::Kind::MouseUp);
        out.x = e.button.x + dx;
        out.y = e.button.y + dy;
        out.button = e.button.button;
        return true;
      case SDL_KEYUP:
        heldModifiers = e.key.keysym.mod;
        return false;
      case SDL_KEYDOWN: {
        heldModifiers = e.key.keysym.mod;
        const int code = controlCharacter(e.key.keysym);
        if (code == 0 && textFollows()) return false;
        out = make(code != 0 ? InputEvent::Kind::KeyChar : InputEvent::Kind::KeyOther);
        out.charCode = code;
        return true;
      }
      case SDL_TEXTINPUT:
        appendCodePoints(e.text.text, 0, modifierBits(heldModifiers), pending);
        if (pending.empty()) return false;
        out = pending.front();
        pending.pop_front();
        return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            if (!originOf(e.window.windowID, dx, dy)) return false;
            out = make(InputEvent::Kind::CloseRequest);
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            redraw(e.window.windowID);
            return false;
          default:
            return false;
        }
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The driver may have dropped the texture's contents: convert every row
        // at the next present.
        textureStale = true;
        return false;
      case SDL_QUIT:
        out = make(InputEvent::Kind::CloseRequest);
        return true;
      default:
        return false;
    }
  }
};

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {}

SdlBackend::~SdlBackend() = default;

DisplayInfo SdlBackend::displayInfo() const {
  // An emulated palette display, whatever the real one's depth.
  return DisplayInfo{impl_->screenBounds.w, impl_->screenBounds.h, 1, 8};
}

std::int64_t SdlBackend::nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               impl_->start)
      .count();
}

double SdlBackend::secondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(now.tv_nsec) / 1e9;
}

void SdlBackend::sleepMicros(std::int64_t micros) {
  if (micros <= 0) return;
  // An absolute deadline: a signal that interrupts the sleep costs only the
  // time it took, and the restart sleeps exactly what is left.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const std::int64_t nanos = deadline.tv_nsec + (micros % 1000000) * 1000;
  deadline.tv_sec += static_cast<time_t>(micros / 1000000 + nanos / 1000000000);
  deadline.tv_nsec = static_cast<long>(nanos % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

void SdlBackend::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlBackend::setDesktopScreenSaverEnabled(bool enabled) {
  if (enabled) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
}

void SdlBackend::setScreenWindowVisible(bool visible) {
  Impl& s = *impl_;
  if (visible) {
    s.visible = true;
    for (Impl::CoverWindow& cover : s.coverWindows) {
      SDL_ShowWindow(cover.window.get());
      s.drawCover(cover);
    }
    SDL_ShowWindow(s.screenWindow.get());
    SDL_RaiseWindow(s.screenWindow.get());
    s.drawScreen();
  } else {
    s.visible = false;
    SDL_HideWindow(s.screenWindow.get());
    for (Impl::CoverWindow& cover : s.coverWindows) SDL_HideWindow(cover.window.get());
  }
}

bool SdlBackend::pollEvent(InputEvent& event) {
  Impl& s = *impl_;
  if (gTerminateRequested != 0) {
    gTerminateRequested = 0;
    event = s.make(InputEvent::Kind::Terminate);
    return true;
  }
  if (!s.pending.empty()) {
    event = s.pending.front();
    s.pending.pop_front();
    return true;
  }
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
  return false;
}

void SdlBackend::waitForEvent(std::int64_t untilMicros) {
  Impl& s = *impl_;
  if (gTerminateRequested != 0 || !s.pending.empty()) return;
  const std::int64_t left = untilMicros - nowMicros();
  if (left <= 0) return;
  // Whole milliseconds, rounded up: waking early would only lead to another wait.
  const std::int64_t millis = std::min<std::int64_t>((left + 999) / 1000, 1000 * 1000);
  // A null event leaves whatever arrives in the queue for pollEvent.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(millis));
}

void SdlBackend::present(const IndexedSurface& screen, const ColourTable& colours,
                         bool paletteChanged) {
  Impl& s = *impl_;
  const int width = screen.width();
  const int height = screen.height();
  if (width <= 0 || height <= 0) return;
  if ((width != s.textureWidth || height != s.textureHeight) && !s.createTexture(width, height)) {
    return;
  }
  const bool allRows = paletteChanged || s.textureStale;
  // The texture keeps the last conversion, so a frame without changes costs nothing.
  if (!allRows && !screen.dirty()) return;
  const int top = allRows ? 0 : screen.dirtyTop();
  const int bottom = allRows ? height - 1 : screen.dirtyBottom();

  const SDL_Rect rows{0, top, width, bottom - top + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(s.texture.get(), &rows, &pixels, &pitch) != 0) return;
  const std::ptrdiff_t pitchPixels = pitch / static_cast<int>(sizeof(std::uint32_t));
  // SDL hands out the locked rows inside the texture's whole pixel buffer, so
  // stepping back to row 0 keeps ConvertRows' row numbering.
  std::uint32_t* rowZero = static_cast<std::uint32_t*>(pixels) - top * pitchPixels;
  ConvertRows(screen, colours, rowZero, pitchPixels, top, bottom);
  SDL_UnlockTexture(s.texture.get());
  s.textureStale = false;
  s.drawScreen();
}

std::string SdlBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(impl_->screenRenderer.get(), &info) != 0 || info.name == nullptr) return {};
  return info.name;
}

}  // namespace auralith::platform
