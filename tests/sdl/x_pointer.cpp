#include "sdl/x_pointer.h"

#include <X11/Xlib.h>

namespace auralith::testing {

struct PointerMover::State {
  ::Display* x = nullptr;
};

PointerMover::PointerMover(const std::string& display) : state_(std::make_unique<State>()) {
  state_->x = XOpenDisplay(display.c_str());
}

PointerMover::~PointerMover() {
  if (state_->x != nullptr) XCloseDisplay(state_->x);
}

bool PointerMover::ready() const { return state_->x != nullptr; }

void PointerMover::moveTo(int x, int y) {
  if (state_->x == nullptr) return;
  // A warp makes the server move the pointer as if the user had, with the same
  // motion events; the round trip of XSync means it has been done.
  XWarpPointer(state_->x, 0, DefaultRootWindow(state_->x), 0, 0, 0, 0, x, y);
  XSync(state_->x, False);
}

}  // namespace auralith::testing
