#include "platform/window_stack.h"

#include <algorithm>

namespace auralith::platform {

void WindowStack::add(ScreenWindow* w) {
  windows_.push_back(w);
  layoutChanged_ = true;
}

void WindowStack::remove(ScreenWindow* w) {
  auto it = std::find(windows_.begin(), windows_.end(), w);
  if (it == windows_.end()) return;
  const bool wasVisible = w->visible;
  const PixelRect area = w->rect;
  windows_.erase(it);
  // The window has already left the list, so it can't be called back about its own area.
  if (wasVisible) uncover(area, nullptr);
  layoutChanged_ = true;
}

void WindowStack::raise(ScreenWindow* w) {
  auto it = std::find(windows_.begin(), windows_.end(), w);
  // A window already on top returns early, which spares a full recompose.
  if (it == windows_.end() || it + 1 == windows_.end()) return;
  windows_.erase(it);
  windows_.push_back(w);
  layoutChanged_ = true;
  w->layoutChanged = true;
}

void WindowStack::setVisible(ScreenWindow* w, bool visible) {
  if (w->visible == visible) return;
  w->visible = visible;
  w->layoutChanged = true;
  if (!visible) uncover(w->rect, w);
  layoutChanged_ = true;
}

void WindowStack::setRect(ScreenWindow* w, const PixelRect& rect) {
  if (w->rect == rect) return;
  const PixelRect old = w->rect;
  if (rect.width != w->cells.width() || rect.height != w->cells.height()) w->cells.resize(rect.width, rect.height);
  w->rect = rect;
  w->layoutChanged = true;
  if (w->visible) uncover(old, w);
  layoutChanged_ = true;
}

void WindowStack::uncover(const PixelRect& area, const ScreenWindow* except) {
  for (ScreenWindow* o : windows_) {
    if (o == except || !o->visible || !o->rect.intersects(area) || o->onUncovered == nullptr) continue;
    // The rectangle is shifted but not clipped: an area at x = 100 reaches a window at x = 120 as
    // x = -20. Handlers must not add, remove or raise windows, since that would disturb this loop.
    PixelRect local{area.x - o->rect.x, area.y - o->rect.y, area.width, area.height};
    o->onUncovered(o->owner, local);
  }
}

ScreenWindow* WindowStack::topmostVisible() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->visible) return *it;
  return nullptr;
}

ScreenWindow* WindowStack::windowAt(int x, int y) const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    const ScreenWindow* w = *it;
    if (w->visible && x >= w->rect.x && y >= w->rect.y && x < w->rect.x + w->rect.width &&
        y < w->rect.y + w->rect.height)
      return *it;
  }
  return nullptr;
}

bool WindowStack::changed() const {
  if (layoutChanged_) return true;
  return std::any_of(windows_.begin(), windows_.end(),
                     [](const ScreenWindow* w) { return w->visible && w->cells.dirty(); });
}

IndexedSurface& WindowStack::compose(IndexedSurface& screen) {
  ScreenWindow* top = topmostVisible();
  if (top != nullptr && top->rect == PixelRect{0, 0, screen.width(), screen.height()}) {
    // Rows this window drew earlier may not have been presented yet, so the first direct frame
    // marks them all dirty.
    if (layoutChanged_ || aliased_ != top) top->cells.markAllDirty();
    layoutChanged_ = false;
    aliased_ = top;
    return top->cells;
  }
  if (aliased_ != nullptr) {
    layoutChanged_ = true;  // the screen buffer is stale: redo every row
    aliased_ = nullptr;
  }
  // Starts as an empty range, so with nothing dirty the loop and markDirty are both skipped.
  int rowTop = screen.height();
  int rowBottom = -1;
  if (layoutChanged_) {
    rowTop = 0;
    rowBottom = screen.height() - 1;
  } else {
    for (const ScreenWindow* w : windows_) {
      if (!w->visible || !w->cells.dirty()) continue;
      // Dirty rows 3 to 7 of a window at y = 50 become screen rows 53 to 57.
      rowTop = std::min(rowTop, w->rect.y + w->cells.dirtyTop());
      rowBottom = std::max(rowBottom, w->rect.y + w->cells.dirtyBottom());
    }
  }
  rowTop = std::max(rowTop, 0);
  rowBottom = std::min(rowBottom, screen.height() - 1);
  for (int y = rowTop; y <= rowBottom; ++y) {
    Cell* out = screen.row(y);
    std::fill(out, out + screen.width(), kBlack);
    // Bottom to top, so higher windows overwrite lower ones.
    for (const ScreenWindow* w : windows_) {
      if (!w->visible || y < w->rect.y || y >= w->rect.y + w->rect.height) continue;
      const int x0 = std::max(0, w->rect.x);
      const int x1 = std::min(screen.width(), w->rect.x + w->rect.width);
      if (x0 >= x1) continue;
      // A window at x = -20 is copied from its cell 20 onwards.
      const Cell* in = w->cells.row(y - w->rect.y) + (x0 - w->rect.x);
      std::copy(in, in + (x1 - x0), out + x0);
    }
  }
  if (rowTop <= rowBottom) screen.markDirty(rowTop, rowBottom);
  // Hidden windows lose their marks too; showing one later sets layoutChanged_, which redraws
  // everything.
  for (ScreenWindow* w : windows_) w->cells.clearDirty();
  layoutChanged_ = false;
  return screen;
}

}  // namespace auralith::platform
