// Moves the X pointer from a connection of the test's own and returns only
// once the server has carried the movement out, so the caller knows when the
// motion events were sent to the client under the pointer. Kept apart from the
// tests because Xlib's macros (None, Bool, ...) clash with other headers.
#pragma once

#include <memory>
#include <string>

namespace auralith::testing {

class PointerMover {
 public:
  explicit PointerMover(const std::string& display);
  ~PointerMover();
  PointerMover(const PointerMover&) = delete;
  PointerMover& operator=(const PointerMover&) = delete;

  bool ready() const;
  // Warps the pointer to (x, y) on the root window and waits for the server's
  // answer: when this returns, the resulting motion events are on their way.
  void moveTo(int x, int y);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace auralith::testing
