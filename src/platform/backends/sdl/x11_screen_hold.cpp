#include "platform/backends/sdl/x11_screen_hold.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(AURALITH_SDL_HAVE_X11)
#define AURALITH_HOLD_X11 1
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace auralith::platform::sdl {

bool X11ScreenHold::DriverIsX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

#if defined(AURALITH_HOLD_X11)

namespace {

// A screen saver must not end because another client destroyed one of its
// windows between two of its requests, nor because a request about such a
// window fails: Xlib's own handler would end the program. Only the loss of
// the connection (Xlib's I/O error) ends the saver. Installed for the rest of
// the process: teardown still talks about windows that may be gone.
int IgnoreProtocolError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

Window XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return 0;
  return info.info.x11.window;
}

}  // namespace

struct X11ScreenHold::X {
  Display* display = nullptr;
  Window root = 0;
  long rootMaskBefore = 0;
  Uint8 sysWmBefore = SDL_DISABLE;
  Window cover = 0;
  Cursor blank = 0;
  // Ours, bottom to top, above the cover; and the SDL windows they belong to.
  std::vector<Window> windows;
  std::vector<SDL_Window*> sdlWindows;
  // Windows we asked to be told about being obscured.
  std::vector<Window> watched;
  Window input = 0;
  std::vector<SDL_Window*> destroyed;

  bool ours(Window w) const { return w == cover || std::find(windows.begin(), windows.end(), w) != windows.end(); }
};

std::unique_ptr<X11ScreenHold> X11ScreenHold::ForWindow(SDL_Window* anyWindow) {
  if (!DriverIsX11()) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (anyWindow == nullptr || SDL_GetWindowWMInfo(anyWindow, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
    return nullptr;
  auto x = std::make_unique<X>();
  x->display = info.info.x11.display;
  return std::unique_ptr<X11ScreenHold>(new X11ScreenHold(std::move(x)));
}

X11ScreenHold::X11ScreenHold(std::unique_ptr<X> x) : x_(std::move(x)) {
  Display* d = x_->display;
  XSetErrorHandler(IgnoreProtocolError);
  x_->root = DefaultRootWindow(d);
  // Every top-level window's mapping and stacking, and the screen's size.
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(d, x_->root, &attributes) != 0) x_->rootMaskBefore = attributes.your_event_mask;
  XSelectInput(d, x_->root, x_->rootMaskBefore | SubstructureNotifyMask | StructureNotifyMask);
  // SDL hands every X event on as it handles it.
  x_->sysWmBefore = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  static const char kEmpty[1] = {0};
  const Pixmap empty = XCreateBitmapFromData(d, x_->root, kEmpty, 1, 1);
  XColor black{};
  x_->blank = XCreatePixmapCursor(d, empty, empty, &black, &black, 0, 0);
  XFreePixmap(d, empty);
  XFlush(d);
}

X11ScreenHold::~X11ScreenHold() {
  Display* d = x_->display;
  XUngrabKeyboard(d, CurrentTime);
  XUngrabPointer(d, CurrentTime);
  if (x_->cover != 0) XDestroyWindow(d, x_->cover);
  if (x_->blank != 0) XFreeCursor(d, x_->blank);
  XSelectInput(d, x_->root, x_->rootMaskBefore);
  XFlush(d);
  SDL_EventState(SDL_SYSWMEVENT, x_->sysWmBefore);
}

void X11ScreenHold::makeCover() {
  Display* d = x_->display;
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(d, x_->root, &root, &x, &y, &width, &height, &border, &depth);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = BlackPixel(d, DefaultScreen(d));
  a.cursor = x_->blank;
  x_->cover = XCreateWindow(d, x_->root, 0, 0, std::max(1u, width), std::max(1u, height), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWCursor, &a);
  XStoreName(d, x_->cover, "Auralith");
  // Straight under our lowest window: shown over it even for a moment, it
  // would wipe the picture until the next repaint.
  if (!x_->windows.empty()) {
    XWindowChanges below{};
    below.sibling = x_->windows.front();
    below.stack_mode = Below;
    XConfigureWindow(d, x_->cover, CWSibling | CWStackMode, &below);
  }
  XMapWindow(d, x_->cover);
  checkDue_ = true;
}

void X11ScreenHold::hold(const std::vector<SDL_Window*>& bottomToTop, SDL_Window* inputWindow) {
  Display* d = x_->display;
  std::vector<Window> windows;
  std::vector<SDL_Window*> sdlWindows;
  for (SDL_Window* w : bottomToTop) {
    const Window xw = XWindowOf(w);
    if (xw == 0) continue;
    windows.push_back(xw);
    sdlWindows.push_back(w);
    if (std::find(x_->watched.begin(), x_->watched.end(), xw) == x_->watched.end()) {
      // SDL lets both grabs go whenever the pointer crosses into one of its
      // windows, and the crossing our own pointer grab makes is one of those:
      // without crossing events SDL follows the pointer by its motion alone.
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(d, xw, &attributes) != 0) {
        const long mask = (attributes.your_event_mask | VisibilityChangeMask | FocusChangeMask) &
                          ~(EnterWindowMask | LeaveWindowMask);
        XSelectInput(d, xw, mask);
      }
      x_->watched.push_back(xw);
    }
  }
  std::erase_if(x_->watched,
                [&](Window w) { return std::find(windows.begin(), windows.end(), w) == windows.end(); });
  Window input = XWindowOf(inputWindow);
  if (input == 0 || std::find(windows.begin(), windows.end(), input) == windows.end())
    input = windows.empty() ? 0 : windows.back();
  if (windows != x_->windows) checkDue_ = true;
  if (input != x_->input) regrabDue_ = true;
  x_->windows = std::move(windows);
  x_->sdlWindows = std::move(sdlWindows);
  x_->input = input;
}

void X11ScreenHold::handle(const SDL_SysWMmsg* message) {
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& e = message->msg.x11.event;
  switch (e.type) {
    case ConfigureNotify:
      if (e.xconfigure.window == x_->root) {
        // The screen changed size (a monitor came, went or moved): the cover
        // follows at once.
        if (x_->cover != 0) {
          XMoveResizeWindow(x_->display, x_->cover, 0, 0, static_cast<unsigned>(std::max(1, e.xconfigure.width)),
                            static_cast<unsigned>(std::max(1, e.xconfigure.height)));
        }
      }
      checkDue_ = true;
      break;
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case CirculateNotify:
    case CreateNotify:
      checkDue_ = true;
      break;
    case VisibilityNotify:
      if (e.xvisibility.state != VisibilityUnobscured) checkDue_ = true;
      break;
    case DestroyNotify: {
      const Window w = e.xdestroywindow.window;
      if (w == x_->cover) {
        x_->cover = 0;
        checkDue_ = true;
      }
      auto it = std::find(x_->windows.begin(), x_->windows.end(), w);
      if (it != x_->windows.end()) {
        const auto i = static_cast<std::size_t>(it - x_->windows.begin());
        x_->destroyed.push_back(x_->sdlWindows[i]);
        x_->windows.erase(it);
        x_->sdlWindows.erase(x_->sdlWindows.begin() + static_cast<std::ptrdiff_t>(i));
        std::erase(x_->watched, w);
        if (w == x_->input) x_->input = x_->windows.empty() ? 0 : x_->windows.back();
        checkDue_ = regrabDue_ = true;
      }
      break;
    }
    case FocusIn:
    case FocusOut:
      // SDL lets both grabs go whenever one of its windows gains or loses the
      // focus; the changes our own grabs cause do not count.
      if (e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab) regrabDue_ = true;
      break;
    default:
      break;
  }
}

void X11ScreenHold::mendStacking() {
  Display* d = x_->display;
  if (x_->windows.empty()) return;
  if (x_->cover == 0) makeCover();
  // Ours are meant to be shown: whoever unmapped one, it comes back.
  std::vector<Window> all{x_->cover};
  all.insert(all.end(), x_->windows.begin(), x_->windows.end());
  for (Window w : all) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, w, &attributes) != 0 && attributes.map_state == IsUnmapped) {
      XMapWindow(d, w);
      regrabDue_ = true;
    }
  }
  // Above the cover there may be ours only, in our order.
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  bool right = false;
  if (XQueryTree(d, x_->root, &root, &parent, &children, &count) != 0) {
    const Window* begin = children;
    const Window* end = children + count;
    const Window* coverAt = std::find(begin, end, x_->cover);
    if (coverAt != end) {
      std::vector<Window> above(coverAt + 1, end);
      right = above == x_->windows;
    }
    if (children != nullptr) XFree(children);
  }
  if (!right) {
    // From the top down, so that none of ours is covered by another of ours
    // on the way and needs repainting.
    std::vector<Window> topDown(x_->windows.rbegin(), x_->windows.rend());
    topDown.push_back(x_->cover);
    XRaiseWindow(d, topDown.front());
    XRestackWindows(d, topDown.data(), static_cast<int>(topDown.size()));
  }
}

void X11ScreenHold::grab() {
  Display* d = x_->display;
  const Window w = x_->input;
  if (w == 0) return;
  // Every key goes to our window on top, wherever the focus is; the pointer
  // goes to whichever of ours it is over.
  const int keyboard = XGrabKeyboard(d, w, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  const int pointer = XGrabPointer(d, w, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  keyboardHeld_ = keyboard == GrabSuccess;
  pointerHeld_ = pointer == GrabSuccess;
  // Said once; a window of ours not shown for a moment (unmapped by someone)
  // is no news.
  if (keyboard == AlreadyGrabbed && !saidKeyboard_) {
    std::fprintf(stderr, "auralith: another program holds the keyboard; taking it as soon as it is free\n");
    saidKeyboard_ = true;
  }
  if (pointer == AlreadyGrabbed && !saidPointer_) {
    std::fprintf(stderr, "auralith: another program holds the pointer; taking it as soon as it is free\n");
    saidPointer_ = true;
  }
  // The focus stays on our window too, so that nothing of SDL's thinks the
  // saver went to the background.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (focus != w) XSetInputFocus(d, w, RevertToParent, CurrentTime);
}

void X11ScreenHold::tick(std::int64_t nowMicros) {
  bool acted = false;
  if (checkDue_ || nowMicros >= nextCheck_) {
    checkDue_ = false;
    // Twice a second at least, for whatever came without an event.
    nextCheck_ = nowMicros + 500000;
    mendStacking();
    acted = true;
  }
  if (regrabDue_ || nowMicros >= nextGrab_) {
    regrabDue_ = false;
    nextGrab_ = nowMicros + kTickMicros;
    grab();
    acted = true;
  }
  if (acted) XFlush(x_->display);
}

std::vector<SDL_Window*> X11ScreenHold::takeDestroyed() {
  std::vector<SDL_Window*> gone;
  gone.swap(x_->destroyed);
  return gone;
}

#else  // SDL without X11: nothing to hold here.

struct X11ScreenHold::X {};
std::unique_ptr<X11ScreenHold> X11ScreenHold::ForWindow(SDL_Window*) { return nullptr; }
X11ScreenHold::X11ScreenHold(std::unique_ptr<X> x) : x_(std::move(x)) {}
X11ScreenHold::~X11ScreenHold() = default;
void X11ScreenHold::makeCover() {}
void X11ScreenHold::hold(const std::vector<SDL_Window*>&, SDL_Window*) {}
void X11ScreenHold::handle(const SDL_SysWMmsg*) {}
void X11ScreenHold::mendStacking() {}
void X11ScreenHold::grab() {}
void X11ScreenHold::tick(std::int64_t) {}
std::vector<SDL_Window*> X11ScreenHold::takeDestroyed() { return {}; }

#endif

}  // namespace auralith::platform::sdl
