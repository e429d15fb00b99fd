#include "sdl/x_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace auralith::testing {

struct UserWindow::State {
  ::Display* x = nullptr;
  Window window = 0;
  int keys = 0;
};

UserWindow::UserWindow(const std::string& display, int x, int y, int width, int height, unsigned colour)
    : state_(std::make_unique<State>()) {
  state_->x = XOpenDisplay(display.c_str());
  if (state_->x == nullptr) return;
  ::Display* d = state_->x;
  const int screen = DefaultScreen(d);
  XColor c{};
  c.red = static_cast<unsigned short>(((colour >> 16) & 0xFF) * 257);
  c.green = static_cast<unsigned short>(((colour >> 8) & 0xFF) * 257);
  c.blue = static_cast<unsigned short>((colour & 0xFF) * 257);
  XAllocColor(d, DefaultColormap(d, screen), &c);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = c.pixel;
  attributes.event_mask = StructureNotifyMask | KeyPressMask | ExposureMask;
  state_->window =
      XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  XStoreName(d, state_->window, "user window");
  // The window manager places it where asked and gives it the focus like any other.
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = width;
  hints.height = height;
  XSetWMNormalHints(d, state_->window, &hints);
  XWMHints wm{};
  wm.flags = InputHint;
  wm.input = True;
  XSetWMHints(d, state_->window, &wm);
  // A window manager that is still starting can lose the map request: ask
  // again now and then, and give up (not ready) rather than wait for ever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto nextAsk = std::chrono::steady_clock::now();
  for (;;) {
    if (std::chrono::steady_clock::now() >= nextAsk) {
      XMapRaised(d, state_->window);
      XFlush(d);
      nextAsk += std::chrono::seconds(1);
    }
    bool mapped = false;
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify) mapped = true;
    }
    if (mapped) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      XDestroyWindow(d, state_->window);
      state_->window = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

UserWindow::~UserWindow() {
  if (state_->x == nullptr) return;
  XDestroyWindow(state_->x, state_->window);
  XCloseDisplay(state_->x);
}

bool UserWindow::ready() const { return state_->x != nullptr && state_->window != 0; }
unsigned long UserWindow::id() const { return state_->window; }

int UserWindow::keysReceived() {
  if (!ready()) return 0;
  XSync(state_->x, False);
  while (XPending(state_->x) > 0) {
    XEvent e;
    XNextEvent(state_->x, &e);
    if (e.type == KeyPress) ++state_->keys;
  }
  return state_->keys;
}

std::vector<unsigned long> SaverWindows(const std::string& display, bool fullScreen) {
  std::vector<unsigned long> found;
  ::Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XWindowAttributes rootAttributes{};
  XGetWindowAttributes(d, DefaultRootWindow(d), &rootAttributes);
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable) continue;
      char* name = nullptr;
      const bool named =
          XFetchName(d, children[i], &name) != 0 && name != nullptr && std::strcmp(name, "Auralith") == 0;
      if (name != nullptr) XFree(name);
      XClassHint hint{};
      const bool classed = XGetClassHint(d, children[i], &hint) != 0;
      if (classed) {
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      const bool large = a.width == rootAttributes.width && a.height == rootAttributes.height;
      if (named && classed && (!fullScreen || large)) found.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
  }
  XCloseDisplay(d);
  return found;
}

struct ForeignGrab::State {
  ::Display* x = nullptr;
};

ForeignGrab::ForeignGrab(const std::string& display) : state_(std::make_unique<State>()) {
  state_->x = XOpenDisplay(display.c_str());
  if (state_->x == nullptr) return;
  ::Display* d = state_->x;
  const Window root = DefaultRootWindow(d);
  const int keyboard = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  const int pointer =
      XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XSync(d, False);
  held_ = keyboard == GrabSuccess && pointer == GrabSuccess;
}

ForeignGrab::~ForeignGrab() { release(); }

void ForeignGrab::release() {
  if (state_->x == nullptr) return;
  XUngrabKeyboard(state_->x, CurrentTime);
  XUngrabPointer(state_->x, CurrentTime);
  XCloseDisplay(state_->x);
  state_->x = nullptr;
  held_ = false;
}

void DestroyForeignWindow(const std::string& display, unsigned long window) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return;
  XDestroyWindow(d, window);
  XSync(d, False);
  XCloseDisplay(d);
}

}  // namespace auralith::testing
