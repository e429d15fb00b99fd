// Who has the keyboard on the desktop. The toolkit names the window that
// should (the active one); this hands it the desktop's input focus once it is
// shown. Without a window manager nobody else does: SDL gives a window the
// focus when it maps it, and when that window goes (a message box closes) the
// X server leaves the focus nowhere, so the keyboard would be dead until the
// program ends. A click on one of our windows gives it the keyboard for the
// same reason.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/backends/sdl/shown_window.h"
#include "platform/window_stack.h"

namespace auralith::platform::sdl {

class InputFocus {
 public:
  // The window that should have the keyboard; nullptr leaves it where it is.
  void request(const ScreenWindow* window);
  // After the windows were shown, hidden or stacked anew: when the wanted
  // window shows and something changed since it last got the focus (it was
  // named, or another window was shown or went), it gets the focus now.
  void follow(const std::vector<std::unique_ptr<ShownWindow>>& shown, bool stackingChanged);
  // A mouse button went down on `window` (one of ours).
  void clicked(SDL_Window* window);

 private:
  const ScreenWindow* wanted_ = nullptr;  // only compared: it may be gone
  bool due_ = false;
};

}  // namespace auralith::platform::sdl
