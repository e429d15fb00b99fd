/*
 * Holds the cells and one inclusive span of changed rows, which widens over each marked range: 2-3
 * then 8-9 gives 2-9.
 */
#include "platform/surface.h"

#include <algorithm>

namespace auralith::platform {

void IndexedSurface::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kBlack);
  markAllDirty();
}

void IndexedSurface::fill(Cell c) {
  std::fill(cells_.begin(), cells_.end(), c);
  markAllDirty();
}

void IndexedSurface::markDirty(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, height_ - 1);
  // Ranges wholly outside, and all ranges at height 0, end here.
  if (top > bottom) return;
  dirtyTop_ = std::min(dirtyTop_, top);
  dirtyBottom_ = std::max(dirtyBottom_, bottom);
}

}  // namespace auralith::platform
