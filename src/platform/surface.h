// A rectangle of cells: what one window shows, before the palette colours it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cell.h"

namespace auralith::platform {

class IndexedSurface {
 public:
  IndexedSurface() = default;
  IndexedSurface(int width, int height) { resize(width, height); }

  // Resizing clears every cell to the background black.
  void resize(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }

  Cell at(int x, int y) const { return cells_[index(x, y)]; }
  // Unchecked write; callers clip first and then mark the rows they touched.
  void put(int x, int y, Cell c) { cells_[index(x, y)] = c; }
  Cell* row(int y) { return cells_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  const Cell* row(int y) const { return cells_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }

  void fill(Cell c);

  // Rows changed since the last takeDirtyRows(); presentation converts only those
  // when the palette did not change.
  void markDirty(int top, int bottom);
  void markAllDirty() { markDirty(0, height_ - 1); }
  bool dirty() const { return dirtyTop_ <= dirtyBottom_; }
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  void clearDirty() { dirtyTop_ = height_; dirtyBottom_ = -1; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
  int dirtyTop_ = 0;
  int dirtyBottom_ = -1;
};

}  // namespace auralith::platform
