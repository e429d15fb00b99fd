#include "sdl/x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace auralith::testing {

namespace {

// One connection for one question.
class Connection {
 public:
  explicit Connection(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
  ~Connection() {
    if (x_ != nullptr) XCloseDisplay(x_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ::Display* get() const { return x_; }

 private:
  ::Display* x_;
};

}  // namespace

std::vector<TopLevel> MappedTopLevels(const std::string& display) {
  std::vector<TopLevel> result;
  const Connection x(display);
  if (x.get() == nullptr) return result;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x.get(), DefaultRootWindow(x.get()), &root, &parent, &children, &count) == 0) return result;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x.get(), children[i], &attributes) == 0 || attributes.map_state != IsViewable)
      continue;
    TopLevel w;
    w.x = attributes.x;
    w.y = attributes.y;
    w.width = attributes.width;
    w.height = attributes.height;
    char* name = nullptr;
    if (XFetchName(x.get(), children[i], &name) != 0 && name != nullptr) {
      w.title = name;
      XFree(name);
    }
    result.push_back(w);
  }
  if (children != nullptr) XFree(children);
  return result;
}

bool PointerGrabbedElsewhere(const std::string& display) {
  const Connection x(display);
  if (x.get() == nullptr) return false;
  // Confined to the root: a request without a confine-to window lets the
  // server drop the confinement of the grab it then refuses.
  const Window root = DefaultRootWindow(x.get());
  const int result =
      XGrabPointer(x.get(), root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, root, None, CurrentTime);
  if (result == GrabSuccess) XUngrabPointer(x.get(), CurrentTime);
  // Waits until the server has let go of a grab taken here, so the caller does not run into it.
  XSync(x.get(), False);
  // A refusal for another reason, such as GrabFrozen, gives false.
  return result == AlreadyGrabbed;
}

bool KeyboardGrabbedElsewhere(const std::string& display) {
  const Connection x(display);
  if (x.get() == nullptr) return false;
  const int result =
      XGrabKeyboard(x.get(), DefaultRootWindow(x.get()), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(x.get(), CurrentTime);
  XSync(x.get(), False);
  return result == AlreadyGrabbed;
}

struct FocusThief::State {
  ::Display* x = nullptr;
  Window window = 0;
};

FocusThief::FocusThief(const std::string& display, int x, int y, int width, int height)
    : state_(std::make_unique<State>()) {
  state_->x = XOpenDisplay(display.c_str());
  if (state_->x == nullptr) return;
  ::Display* d = state_->x;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
  // StructureNotifyMask brings the MapNotify the constructor waits for; without it the loop below
  // would never end.
  attributes.event_mask = StructureNotifyMask | FocusChangeMask;
  state_->window = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XStoreName(d, state_->window, "focus thief");
  XMapRaised(d, state_->window);
  XEvent e;
  do {
    XNextEvent(d, &e);
  } while (e.type != MapNotify);
}

FocusThief::~FocusThief() {
  if (state_->x == nullptr) return;
  // Back to the server's default: the keyboard follows the pointer.
  XSetInputFocus(state_->x, PointerRoot, RevertToPointerRoot, CurrentTime);
  XDestroyWindow(state_->x, state_->window);
  XCloseDisplay(state_->x);
}

bool FocusThief::ready() const { return state_->x != nullptr && state_->window != 0; }

void FocusThief::takeFocus() {
  if (!ready()) return;
  XRaiseWindow(state_->x, state_->window);
  // Should the window stop being viewable, the focus reverts to PointerRoot.
  XSetInputFocus(state_->x, state_->window, RevertToPointerRoot, CurrentTime);
  XSync(state_->x, False);
}

}  // namespace auralith::testing
