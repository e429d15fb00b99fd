// The test's own view of an X server's windows and input, through a
// connection of its own: which top-level windows are mapped, in which order
// and where; whether some other client holds the pointer or keyboard grab; and
// a window of a foreign client that takes the keyboard focus. Kept apart from
// the tests because Xlib's macros (None, Bool, ...) clash with other headers.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace auralith::testing {

struct TopLevel {
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
};

// The mapped children of the root window, bottom to top (the server's
// stacking order); empty when the display cannot be opened.
std::vector<TopLevel> MappedTopLevels(const std::string& display);

// Whether another client has grabbed the pointer / the keyboard: tries to take
// the grab itself and lets go at once when it gets it.
bool PointerGrabbedElsewhere(const std::string& display);
bool KeyboardGrabbedElsewhere(const std::string& display);

// A small window of a client of its own that can take the keyboard focus away
// from everything else. When it goes, the focus follows the pointer again.
class FocusThief {
 public:
  FocusThief(const std::string& display, int x, int y, int width, int height);
  ~FocusThief();
  FocusThief(const FocusThief&) = delete;
  FocusThief& operator=(const FocusThief&) = delete;

  bool ready() const;
  // Brings this window to the front and gives it the keyboard focus, and
  // waits until the server has done both.
  void takeFocus();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace auralith::testing
