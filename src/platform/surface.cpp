#include "platform/surface.h"

#include <algorithm>
#include <bit>

namespace auralith::platform {

int EntrySet::count() const {
  return std::popcount(bits[0]) + std::popcount(bits[1]) + std::popcount(bits[2]) + std::popcount(bits[3]);
}

EntrySet EntrySet::all() {
  EntrySet s;
  s.bits.fill(~std::uint64_t{0});
  return s;
}

void IndexedSurface::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kBlack);
  tilesAcross_ = (width_ + kTileSize - 1) >> kTileShift;
  tilesDown_ = (height_ + kTileSize - 1) >> kTileShift;
  // Every tile is drawn (nothing was shown yet) and holds black only: exact.
  tileFlags_.assign(static_cast<std::size_t>(tileCount()), kDrawn);
  tileEntries_.assign(static_cast<std::size_t>(tileCount()), EntrySet{});
  dirtyTop_ = height_;
  dirtyBottom_ = -1;
  if (height_ > 0) {
    dirtyTop_ = 0;
    dirtyBottom_ = height_ - 1;
  }
}

void IndexedSurface::fill(Cell c) {
  std::fill(cells_.begin(), cells_.end(), c);
  // One code everywhere: the sets are known without a scan.
  EntrySet only;
  if (EntryOfCode(c) >= 0) only.add(EntryOfCode(c));
  std::fill(tileFlags_.begin(), tileFlags_.end(), kDrawn);
  std::fill(tileEntries_.begin(), tileEntries_.end(), only);
  if (height_ > 0) {
    dirtyTop_ = 0;
    dirtyBottom_ = height_ - 1;
  }
}

void IndexedSurface::markTiles(int left, int top, int right, int bottom) {
  const int tx0 = left >> kTileShift, tx1 = right >> kTileShift;
  const int ty0 = top >> kTileShift, ty1 = bottom >> kTileShift;
  for (int ty = ty0; ty <= ty1; ++ty) {
    std::uint8_t* flags = tileFlags_.data() + static_cast<std::ptrdiff_t>(ty) * tilesAcross_;
    for (int tx = tx0; tx <= tx1; ++tx) flags[tx] = kDrawn | kStale;
  }
}

void IndexedSurface::markDirty(int top, int bottom) { markDirty(0, top, width_ - 1, bottom); }

void IndexedSurface::markDirty(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  if (left > right || top > bottom) return;
  dirtyTop_ = std::min(dirtyTop_, top);
  dirtyBottom_ = std::max(dirtyBottom_, bottom);
  markTiles(left, top, right, bottom);
}

void IndexedSurface::clearDirty() {
  dirtyTop_ = height_;
  dirtyBottom_ = -1;
  for (std::uint8_t& f : tileFlags_) f &= static_cast<std::uint8_t>(~kDrawn);
}

EntrySet IndexedSurface::scanTile(int tile) const {
  EntrySet s;
  const int tx = tile % tilesAcross_, ty = tile / tilesAcross_;
  const int x0 = tx << kTileShift, y0 = ty << kTileShift;
  const int x1 = std::min(width_, x0 + kTileSize), y1 = std::min(height_, y0 + kTileSize);
  for (int y = y0; y < y1; ++y) {
    const Cell* r = row(y);
    for (int x = x0; x < x1; ++x) {
      const int e = EntryOfCode(r[x]);
      if (e >= 0) s.add(e);
    }
  }
  return s;
}

}  // namespace auralith::platform
