#include "sdl/x_grab.h"

#include <X11/Xlib.h>

namespace auralith::testing {
namespace {

GrabAttempt FromStatus(int status) {
  switch (status) {
    case GrabSuccess:
      return GrabAttempt::Succeeded;
    case AlreadyGrabbed:
      return GrabAttempt::HeldByAnother;
    default:
      return GrabAttempt::Failed;
  }
}

}  // namespace

GrabAttempt TryGrabKeyboard(const std::string& display) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return GrabAttempt::NoDisplay;
  const int status = XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (status == GrabSuccess) XUngrabKeyboard(x, CurrentTime);
  XCloseDisplay(x);
  return FromStatus(status);
}

GrabAttempt TryGrabPointer(const std::string& display) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return GrabAttempt::NoDisplay;
  const int status = XGrabPointer(x, DefaultRootWindow(x), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                  0L, 0L, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(x, CurrentTime);
  XCloseDisplay(x);
  return FromStatus(status);
}

}  // namespace auralith::testing
