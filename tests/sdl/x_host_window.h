// A window the test makes on an X server, as a screen-saver host makes one
// for its hack: mapped at the top left, black, on a connection of the test's
// own. Kept apart from the tests because Xlib's macros clash with other headers.
#pragma once

#include <memory>
#include <string>

#include "sdl/x_screen.h"

namespace auralith::testing {

class HostWindow {
 public:
  // `depth` 32 asks for a 32-bit true-colour visual (with alpha), as
  // compositing hosts may use; 0 takes the parent's.
  HostWindow(const std::string& display, int width, int height, int depth = 0);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  bool ready() const;
  unsigned long id() const;
  void resize(int width, int height);
  // Clears the whole window to its background and has the server tell its
  // clients it was exposed, as when something that covered it goes away.
  void wipe();
  // Destroys the window now (the destructor then does nothing more to it).
  void destroy();
  // What the window shows; empty once destroyed.
  ScreenImage grab() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace auralith::testing
