#include "platform/backends/win32/win32_backend.h"

#include <windows.h>
#include <timeapi.h>
#include <windowsx.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backends/win32/dib_canvas.h"
#include "platform/backends/win32/win32_process.h"
#include "platform/real_clock.h"

namespace auralith::platform {

namespace {

using win32::DibCanvas;
using win32::Widen;

constexpr wchar_t kWindowClass[] = L"AuralithWindow";
constexpr wchar_t kCoverClass[] = L"AuralithCover";

int ModifierBits() {
  return ((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0) | ((GetKeyState(VK_CONTROL) & 0x8000) ? 2 : 0) |
         ((GetKeyState(VK_MENU) & 0x8000) ? 4 : 0);
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Whether the key just translated produces a character: its WM_CHAR (or
// WM_SYSCHAR with Alt) is then already queued behind it, and the key is
// reported once, as that character.
bool CharacterFollows(HWND window, bool system) {
  MSG next;
  const UINT first = system ? WM_SYSCHAR : WM_CHAR;
  const UINT last = system ? WM_SYSDEADCHAR : WM_DEADCHAR;
  return PeekMessageW(&next, window, first, last, PM_NOREMOVE) != 0;
}

void RegisterClassOnce(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = procedure;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  cls.hbrBackground = background;
  cls.lpszClassName = name;
  // A second backend in the same process finds the class already there.
  if (RegisterClassExW(&cls) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("display: cannot register a window class");
  }
}

// The primary monitor's dots per inch, after asking to be told the truth
// about it (without, Windows scales our pixels up and blurs them).
int PrimaryDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

struct Win32Backend::Impl {
  // One of the program's windows as shown on the desktop.
  struct Shown {
    const ScreenWindow* source = nullptr;  // only compared: it may be gone
    HWND hwnd = nullptr;
    DibCanvas canvas;
    PixelRect rect;
    int scale = 1;
    bool native = false;
    bool shown = false;
    bool topmost = false;
    std::string title;

    ~Shown() {
      if (hwnd != nullptr) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
      }
    }
    int stackX(int localX) const { return rect.x + FloorDiv(localX, scale); }
    int stackY(int localY) const { return rect.y + FloorDiv(localY, scale); }
  };

  Options options;
  win32::PerformanceClock clock;
  int width = 0, height = 0;  // the primary monitor
  RECT virtualScreen{};
  int scale = 1;
  HWND cover = nullptr;
  bool coverShown = false;
  std::vector<std::unique_ptr<Shown>> shown;
  const ScreenWindow* grabTarget = nullptr;
  Shown* grabbed = nullptr;
  std::deque<InputEvent> pending;
  bool cursorHidden = false;
  bool saverBlocked = false;
  wchar_t highSurrogate = 0;

  explicit Impl(const Options& o) : options(o) {
    SetProcessDPIAware();
    // Millisecond waits for the frame pacing; the default tick is 15.6 ms.
    timeBeginPeriod(1);
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) throw std::runtime_error("display: cannot read the screen's size");
    virtualScreen.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    virtualScreen.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    virtualScreen.right = virtualScreen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    virtualScreen.bottom = virtualScreen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    scale = options.uiScale > 0 ? options.uiScale : (width >= 3600 || PrimaryDpi() >= 192 ? 2 : 1);

    RegisterClassOnce(kWindowClass, &WindowProcedure, nullptr);
    RegisterClassOnce(kCoverClass, &WindowProcedure, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The other monitors go black while the saver shows: one window over the
    // whole virtual screen, just below the saver.
    const bool moreThanPrimary = virtualScreen.left < 0 || virtualScreen.top < 0 || virtualScreen.right > width ||
                                 virtualScreen.bottom > height;
    if (moreThanPrimary) {
      cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCoverClass, L"Auralith", WS_POPUP,
                              virtualScreen.left, virtualScreen.top, virtualScreen.right - virtualScreen.left,
                              virtualScreen.bottom - virtualScreen.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
      if (cover != nullptr) SetWindowLongPtrW(cover, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
  }

  ~Impl() {
    shown.clear();
    if (cover != nullptr) DestroyWindow(cover);
    // Whatever happened, the pointer shows and the system's saver may start again.
    if (cursorHidden) {
      while (ShowCursor(TRUE) < 0) {
      }
    }
    SetThreadExecutionState(ES_CONTINUOUS);
    timeEndPeriod(1);
  }

  Shown* find(HWND hwnd) {
    for (const auto& w : shown) {
      if (w->hwnd == hwnd) return w.get();
    }
    return nullptr;
  }

  const Shown* fullScreenWindow() const {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      const Shown& w = **it;
      if (w.shown && w.native && w.rect == PixelRect{0, 0, width, height}) return &w;
    }
    return nullptr;
  }

  void push(InputEvent::Kind kind, int x = 0, int y = 0, int window = 0, int button = 1, int code = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.window = window;
    e.button = button;
    e.charCode = code;
    e.shift = ModifierBits();
    pending.push_back(e);
  }

  // A mouse message's point in the stack's coordinates, and the window it counts for.
  bool stackPoint(HWND hwnd, LPARAM lParam, int& x, int& y, int& window) {
    const int localX = GET_X_LPARAM(lParam), localY = GET_Y_LPARAM(lParam);
    if (const Shown* w = find(hwnd)) {
      x = w->stackX(localX);
      y = w->stackY(localY);
      window = static_cast<int>(reinterpret_cast<std::uintptr_t>(hwnd) & 0x7FFFFFFF);
      return true;
    }
    if (hwnd == cover && cover != nullptr) {
      // Input on another monitor is input on the saver, kept inside it.
      const Shown* saver = fullScreenWindow();
      if (saver == nullptr) return false;
      x = std::clamp(static_cast<int>(virtualScreen.left) + localX, 0, width - 1);
      y = std::clamp(static_cast<int>(virtualScreen.top) + localY, 0, height - 1);
      window = static_cast<int>(reinterpret_cast<std::uintptr_t>(saver->hwnd) & 0x7FFFFFFF);
      return true;
    }
    return false;
  }

  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    int x = 0, y = 0, window = 0;
    switch (message) {
      case WM_MOUSEMOVE:
        if (stackPoint(hwnd, lParam, x, y, window)) push(InputEvent::Kind::MouseMove, x, y, window);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_MBUTTONUP:
      case WM_RBUTTONUP: {
        const bool down = message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN || message == WM_RBUTTONDOWN;
        const int button = (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)   ? 1
                           : (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) ? 2
                                                                                    : 3;
        if (stackPoint(hwnd, lParam, x, y, window)) {
          push(down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, x, y, window, button);
        }
        return 0;
      }
      case WM_MOUSEACTIVATE:
        // The click that brings a window forward is a click on it too.
        return MA_ACTIVATE;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        const bool system = message == WM_SYSKEYDOWN;
        if (!CharacterFollows(hwnd, system)) push(InputEvent::Kind::KeyOther);
        // Alt+F4 still becomes a close request through the system's handling.
        return system ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
      }
      case WM_CHAR:
      case WM_SYSCHAR: {
        const auto unit = static_cast<wchar_t>(wParam);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          highSurrogate = unit;
          return 0;
        }
        int code = unit;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
          if (highSurrogate == 0) return 0;
          code = 0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
        }
        highSurrogate = 0;
        // Ctrl+Enter arrives as a line feed; the program knows Enter as 13.
        if (code == 10) code = 13;
        push(InputEvent::Kind::KeyChar, 0, 0, 0, 1, code);
        return 0;  // no beep for Alt+letter on a window without a menu
      }
      case WM_CLOSE:
        push(InputEvent::Kind::CloseRequest);
        return 0;
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        // Logging off: the program ends as it does on a termination signal.
        if (wParam) push(InputEvent::Kind::Terminate);
        return 0;
      case WM_SYSCOMMAND:
        // The system's own saver does not start over ours.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE && saverBlocked) return 0;
        break;
      case WM_SETCURSOR:
        if (cursorHidden && LOWORD(lParam) == HTCLIENT) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      case WM_ERASEBKGND:
        if (hwnd != cover) return 1;  // the DIB covers every pixel
        break;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (const Shown* w = find(hwnd)) w->canvas.paint(dc, paint.rcPaint);
        if (hwnd == cover) FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(hwnd, &paint);
        return 0;
      }
      case WM_CAPTURECHANGED:
        // Someone else took the pointer (a system dialog): take it back while held.
        if (grabbed != nullptr && reinterpret_cast<HWND>(lParam) != grabbed->hwnd) pendingRegrab = true;
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  bool pendingRegrab = false;

  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->handle(hwnd, message, wParam, lParam);
  }

  std::unique_ptr<Shown> create(const ScreenWindow& source) {
    auto w = std::make_unique<Shown>();
    w->source = &source;
    w->title = source.title;
    // Borderless: the forms draw their own frame and title bar. An unowned
    // window is in the taskbar without WS_EX_APPWINDOW, which would make Wine
    // hand it to a window manager and wait for one at every hide.
    w->hwnd = CreateWindowExW(0, kWindowClass, Widen(source.title.empty() ? "Auralith" : source.title).c_str(),
                              WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (w->hwnd == nullptr) throw std::runtime_error("display: cannot create a window");
    SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    place(*w, source);
    return w;
  }

  void place(Shown& w, const ScreenWindow& source) {
    w.rect = source.rect;
    w.native = source.nativeResolution;
    w.scale = w.native ? 1 : scale;
    if (w.rect.width <= 0 || w.rect.height <= 0) return;
    if (!w.canvas.resize(w.rect.width, w.rect.height, w.scale)) {
      throw std::runtime_error("display: cannot make a " + std::to_string(w.rect.width) + " x " +
                               std::to_string(w.rect.height) + " picture");
    }
    const bool saver = w.native && w.rect == PixelRect{0, 0, width, height};
    w.topmost = saver;
    SetWindowPos(w.hwnd, saver ? HWND_TOPMOST : HWND_NOTOPMOST, w.rect.x * w.scale, w.rect.y * w.scale,
                 w.rect.width * w.scale, w.rect.height * w.scale, SWP_NOACTIVATE);
  }

  // Catches up with the window: geometry, visibility, title and the rows that
  // changed. True when the stacking needs renewing.
  bool follow(Shown& w, const ScreenWindow& source, const ColourTable& colours, bool paletteChanged) {
    bool restack = false;
    if (source.layoutChanged) {
      if (source.rect != w.rect || source.nativeResolution != w.native) {
        place(w, source);
        restack = true;
      }
      // What was drawn while hidden is known only as "all of it".
      w.canvas.markStale();
    }
    if (source.title != w.title) {
      w.title = source.title;
      SetWindowTextW(w.hwnd, Widen(w.title).c_str());
    }
    if (!source.visible || w.rect.width <= 0 || w.rect.height <= 0) {
      if (w.shown) {
        ShowWindow(w.hwnd, SW_HIDE);
        w.shown = false;
        restack = true;
      }
      w.canvas.markStale();
      return restack;
    }
    const bool changed = w.canvas.update(source.cells, colours, paletteChanged);
    if (!w.shown) {
      ShowWindow(w.hwnd, SW_SHOW);
      w.shown = true;
      w.canvas.draw(w.hwnd, true);
      return true;
    }
    if (changed) w.canvas.draw(w.hwnd, false);
    return restack;
  }

  void followCover() {
    if (cover == nullptr) return;
    const Shown* saver = fullScreenWindow();
    const bool wanted = saver != nullptr;
    if (wanted != coverShown) {
      coverShown = wanted;
      ShowWindow(cover, wanted ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
  }

  // Puts the windows on the desktop in the stack's order, the cover just below the saver.
  void restack() {
    HWND below = HWND_TOP;
    bool first = true;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      Shown& w = **it;
      if (!w.shown) continue;
      const bool top = w.topmost || &w == grabbed;
      SetWindowPos(w.hwnd, first ? (top ? HWND_TOPMOST : HWND_TOP) : below, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      if (coverShown && &w == fullScreenWindow()) {
        SetWindowPos(cover, w.hwnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        below = cover;
      } else {
        below = w.hwnd;
      }
      first = false;
    }
    // The topmost shown window takes the keyboard, as a new window does.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      if (!(*it)->shown) continue;
      SetForegroundWindow((*it)->hwnd);
      SetFocus((*it)->hwnd);
      break;
    }
  }

  void releaseGrab() {
    if (grabbed == nullptr) return;
    if (GetCapture() == grabbed->hwnd) ReleaseCapture();
    if (!grabbed->topmost) {
      SetWindowPos(grabbed->hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    grabbed = nullptr;
  }

  // Gives the grab to the target's window once it is shown: topmost, in the
  // foreground with the keyboard, and holding the pointer.
  void followGrab() {
    Shown* target = nullptr;
    for (const auto& w : shown) {
      if (grabTarget != nullptr && w->source == grabTarget && w->shown) target = w.get();
    }
    if (target == grabbed && !pendingRegrab) return;
    pendingRegrab = false;
    if (target != grabbed) releaseGrab();
    if (target == nullptr) return;
    SetWindowPos(target->hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(target->hwnd);
    SetFocus(target->hwnd);
    SetCapture(target->hwnd);
    grabbed = target;
  }
};

Win32Backend::Win32Backend() : Win32Backend(Options{}) {}

Win32Backend::Win32Backend(Options options) : impl_(std::make_unique<Impl>(options)) {}

Win32Backend::~Win32Backend() = default;

DisplayInfo Win32Backend::displayInfo() const {
  // An emulated palette display, whatever the real one's depth.
  return DisplayInfo{impl_->width, impl_->height, 1, 8};
}

int Win32Backend::uiScale() const { return impl_->scale; }

std::int64_t Win32Backend::nowMicros() { return impl_->clock.micros(); }

double Win32Backend::secondsSinceMidnight() { return LocalSecondsSinceMidnight(); }

void Win32Backend::sleepMicros(std::int64_t micros) { SleepMonotonicMicros(micros); }

void Win32Backend::setCursorVisible(bool visible) {
  Impl& s = *impl_;
  if (visible == !s.cursorHidden) return;
  s.cursorHidden = !visible;
  if (visible) {
    while (ShowCursor(TRUE) < 0) {
    }
  } else {
    while (ShowCursor(FALSE) >= 0) {
    }
  }
}

void Win32Backend::setDesktopScreenSaverEnabled(bool enabled) {
  impl_->saverBlocked = !enabled;
  SetThreadExecutionState(enabled ? ES_CONTINUOUS : ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
}

void Win32Backend::presentWindows(const std::vector<ScreenWindow*>& bottomToTop, const ColourTable& colours,
                                  bool paletteChanged) {
  Impl& s = *impl_;
  bool restack = false;
  std::vector<std::unique_ptr<Impl::Shown>> next;
  next.reserve(bottomToTop.size());
  for (ScreenWindow* w : bottomToTop) {
    std::unique_ptr<Impl::Shown> window;
    auto known = std::find_if(s.shown.begin(), s.shown.end(),
                              [w](const std::unique_ptr<Impl::Shown>& k) { return k && k->source == w; });
    if (known != s.shown.end()) {
      window = std::move(*known);
    } else if (w->visible && w->rect.width > 0 && w->rect.height > 0) {
      window = s.create(*w);
    }
    if (window) {
      if (s.follow(*window, *w, colours, paletteChanged)) restack = true;
      if (w->layoutChanged && window->shown) restack = true;
      next.push_back(std::move(window));
    }
    w->layoutChanged = false;
  }
  for (const auto& gone : s.shown) {
    if (!gone) continue;
    if (gone.get() == s.grabbed) s.grabbed = nullptr;
    if (gone->shown) restack = true;
  }
  s.shown = std::move(next);
  if (s.grabTarget != nullptr &&
      std::find(bottomToTop.begin(), bottomToTop.end(), s.grabTarget) == bottomToTop.end()) {
    s.grabTarget = nullptr;
  }
  s.followCover();
  if (restack) s.restack();
  s.followGrab();
}

void Win32Backend::grabInput(const ScreenWindow* window) {
  impl_->grabTarget = window;
  impl_->followGrab();
}

bool Win32Backend::pollEvent(InputEvent& event) {
  Impl& s = *impl_;
  MSG message;
  while (s.pending.empty() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      s.push(InputEvent::Kind::Terminate);
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (s.pending.empty()) return false;
  event = s.pending.front();
  s.pending.pop_front();
  return true;
}

void Win32Backend::waitForEvent(std::int64_t untilMicros) {
  Impl& s = *impl_;
  if (!s.pending.empty()) return;
  const std::int64_t left = untilMicros - nowMicros();
  if (left <= 0) return;
  const std::int64_t millis = std::min<std::int64_t>((left + 999) / 1000, 1000 * 1000);
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(millis), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace auralith::platform
