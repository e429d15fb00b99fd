// The top-level windows on the screen, bottom to top, and how their cells make
// up what the screen shows.
//
// Each window keeps its own cells, so covering a window loses nothing. When the
// topmost visible window covers the whole screen (the saver), its cells are the
// screen and nothing is copied; otherwise the changed rows are composed.
#pragma once

#include <string>
#include <vector>

#include "platform/surface.h"

namespace auralith::platform {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool intersects(const PixelRect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct ScreenWindow {
  PixelRect rect;  // where it sits, in screen pixels (logical pixels unless native)
  bool visible = false;
  // Drawn at the display's own resolution (the saver); other windows are shown
  // at the backend's UI scale, each pixel as a uiScale x uiScale square.
  bool nativeResolution = false;
  std::string title;  // for the desktop's window list
  // Set when the stack order or geometry changed; backends that show windows
  // separately clear it once they have followed.
  bool layoutChanged = true;
  IndexedSurface cells;  // what it shows, rect.width x rect.height
  // Called with the rectangle (in window pixels) that became uncovered.
  void (*onUncovered)(void* owner, const PixelRect& area) = nullptr;
  void* owner = nullptr;
};

class WindowStack {
 public:
  void add(ScreenWindow* w);  // on top
  void remove(ScreenWindow* w);
  void raise(ScreenWindow* w);
  void setVisible(ScreenWindow* w, bool visible);
  void setRect(ScreenWindow* w, const PixelRect& rect);  // resizes cells when the size changes
  bool empty() const { return windows_.empty(); }
  const std::vector<ScreenWindow*>& bottomToTop() const { return windows_; }
  ScreenWindow* topmostVisible() const;
  ScreenWindow* windowAt(int x, int y) const;  // topmost visible containing the point

  // The surface to present for a screen of the given size: the top window's
  // own cells when it covers the screen, else `screen` with the changed rows
  // composed into it.
  IndexedSurface& compose(IndexedSurface& screen);
  // Whether anything shown changed since the last compose.
  bool changed() const;
  // A backend showed the windows itself: nothing is pending any more.
  void markPresented() { layoutChanged_ = false; }

 private:
  void uncover(const PixelRect& area, const ScreenWindow* except);
  std::vector<ScreenWindow*> windows_;
  bool layoutChanged_ = true;
  const ScreenWindow* aliased_ = nullptr;  // the window presented directly last time
};

}  // namespace auralith::platform
