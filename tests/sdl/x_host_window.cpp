#include "sdl/x_host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace auralith::testing {

struct HostWindow::State {
  Display* display = nullptr;
  Window window = 0;
  int width = 0, height = 0;
};

HostWindow::HostWindow(const std::string& display, int width, int height, int depth)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.display = XOpenDisplay(display.c_str());
  if (s.display == nullptr) return;
  const int screen = DefaultScreen(s.display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(s.display, screen);
  attributes.override_redirect = True;
  const Window root = RootWindow(s.display, screen);
  if (depth == 32) {
    XVisualInfo info{};
    if (XMatchVisualInfo(s.display, screen, 32, TrueColor, &info) == 0) {
      XCloseDisplay(s.display);
      s.display = nullptr;
      return;
    }
    attributes.colormap = XCreateColormap(s.display, root, info.visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixel = 0xFF000000ul;
    s.window = XCreateWindow(s.display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                             32, InputOutput, info.visual,
                             CWBackPixel | CWBorderPixel | CWColormap | CWOverrideRedirect, &attributes);
  } else {
    s.window =
        XCreateWindow(s.display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
  }
  XMapRaised(s.display, s.window);
  XSync(s.display, False);
  s.width = width;
  s.height = height;
}

HostWindow::~HostWindow() {
  destroy();
  if (state_->display != nullptr) XCloseDisplay(state_->display);
}

bool HostWindow::ready() const { return state_->display != nullptr && state_->window != 0; }

unsigned long HostWindow::id() const { return state_->window; }

void HostWindow::resize(int width, int height) {
  State& s = *state_;
  if (!ready()) return;
  XResizeWindow(s.display, s.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(s.display, False);
  s.width = width;
  s.height = height;
}

void HostWindow::wipe() {
  State& s = *state_;
  if (!ready()) return;
  XClearArea(s.display, s.window, 0, 0, 0, 0, True);
  XSync(s.display, False);
}

void HostWindow::destroy() {
  State& s = *state_;
  if (!ready()) return;
  XDestroyWindow(s.display, s.window);
  XSync(s.display, False);
  // A zero id makes ready() false, so a second destroy, the destructor's included, does nothing;
  // the connection stays open.
  s.window = 0;
}

ScreenImage HostWindow::grab() const {
  const State& s = *state_;
  ScreenImage out;
  if (!ready()) return out;
  XImage* image = XGetImage(s.display, s.window, 0, 0, static_cast<unsigned>(s.width),
                            static_cast<unsigned>(s.height), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  out.width = s.width;
  out.height = s.height;
  out.pixels.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      // The mask drops the top byte, so 0xFF102030 from a 32-bit window is stored as 0x102030.
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return out;
}

}  // namespace auralith::testing
