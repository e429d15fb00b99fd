// How the window stack becomes compositor windows on Wayland, where a client
// can neither place a window nor stack one over another: a visible window that
// lies wholly inside a lower visible window (the prompt over the saver, a
// message box over the setup dialog) is drawn into that window's picture, and
// every other visible window is a toplevel of its own, which the compositor
// places.
//
// Each toplevel is shown through a view: a window of the same place and size
// as the one at its bottom (its root), whose cells are the root's with the
// windows inside it composed over them. Only the rows that changed are
// composed again. Views are SDL-free, so the rule is tested without a display.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/window_stack.h"

namespace auralith::platform::sdl {

class WaylandToplevels {
 public:
  // The views to show for the stack's windows (bottom to top, as the display
  // gives them), one per toplevel, bottom to top. Clears the stack windows'
  // layoutChanged flags; a view's pointer stays the same while its root stays
  // a root. `uiScale` is the size in pixels of a cell of a window that is not
  // at native resolution.
  const std::vector<ScreenWindow*>& follow(const std::vector<ScreenWindow*>& bottomToTop, int uiScale);

  // The view that shows `window` (a root or a window drawn inside one), or null.
  ScreenWindow* viewOf(const ScreenWindow* window) const;

  // Where pixel (localX, localY) of `view` is in the stack's coordinates: in
  // the topmost of its windows that shows there, in that window's own units.
  // False when `view` is not one of ours.
  bool stackPoint(const ScreenWindow* view, int localX, int localY, int& x, int& y) const;

 private:
  struct Member {
    ScreenWindow* window;
    PixelRect rect;
    int scale;
    friend bool operator==(const Member&, const Member&) = default;
  };
  struct Toplevel {
    ScreenWindow view;
    std::vector<Member> members;  // the root first, then the windows inside it, bottom to top
  };

  void compose(Toplevel& t, int top, int bottom) const;

  int uiScale_ = 1;
  std::map<const ScreenWindow*, std::unique_ptr<Toplevel>> toplevels_;  // by root
  std::vector<ScreenWindow*> views_;
};

}  // namespace auralith::platform::sdl
