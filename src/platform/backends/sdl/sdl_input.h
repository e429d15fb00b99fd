// SDL's input as the program's InputEvents: the pointer in the stack's
// coordinates, keys as the characters they type, and the modifiers held when
// each happened. Which SDL window a point belongs to is the window side's
// business; it answers through InputWindows.
#pragma once

#include <SDL.h>

#include <deque>

#include "platform/backend.h"

namespace auralith::platform::sdl {

// What input translation asks of the backend's windows.
class InputWindows {
 public:
  // Where a point of SDL window `id` is in the stack's coordinates; false
  // when the window is not (or no longer) ours.
  virtual bool stackPosition(Uint32 id, int localX, int localY, int& x, int& y, int& window) const = 0;
  // A button went down on SDL window `id`.
  virtual void clickedWindow(Uint32 id) = 0;

 protected:
  InputWindows() = default;
  ~InputWindows() = default;
  InputWindows(const InputWindows&) = default;
  InputWindows& operator=(const InputWindows&) = default;
};

class InputTranslator {
 public:
  // Printable keys arrive as text from here on; called once the backend's
  // windows exist.
  void start();

  // An event of `kind` with the modifiers held when it happened.
  InputEvent make(InputEvent::Kind kind) const;

  // Turns one SDL pointer, key or text event into what the program handles;
  // false when it handles none (or `e` is no input event).
  bool translate(const SDL_Event& e, InputWindows& windows, InputEvent& out);

  // One text event may type several characters: the rest wait here.
  bool hasPending() const { return !pending_.empty(); }
  bool takePending(InputEvent& out);

 private:
  std::deque<InputEvent> pending_;
  // The modifiers as of the last key event taken from the queue. SDL's own
  // state runs ahead: one poll pumps every pending event before we see the first.
  Uint16 heldModifiers_ = 0;
};

}  // namespace auralith::platform::sdl
