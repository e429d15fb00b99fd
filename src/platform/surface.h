// A rectangle of cells: what one window shows, before the palette colours it.
//
// Besides the cells, the surface keeps what presentation needs to touch only
// what changed, per tile of kTileSize x kTileSize cells:
//  - whether the tile was drawn since the last clearDirty();
//  - the set of palette entries its cells hold, so a palette change converts
//    only the tiles that show a changed entry. Drawing marks a tile's set
//    stale; it is made exact again by the conversion that sends the tile
//    (which reads those cells anyway), so no pass over the cells is ever
//    made just to learn what they hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cell.h"

namespace auralith::platform {

// 32 x 32: against 64 x 64 it halves what the partly animated modules send
// (a tile holding one changed entry is sent whole), and 16 x 16 gained no
// more than it cost in rectangles.
inline constexpr int kTileShift = 5;
inline constexpr int kTileSize = 1 << kTileShift;

// A set of palette entries 0..255.
struct EntrySet {
  std::array<std::uint64_t, 4> bits{};

  void add(int index) { bits[(index >> 6) & 3] |= std::uint64_t{1} << (index & 63); }
  bool has(int index) const { return (bits[(index >> 6) & 3] >> (index & 63)) & 1; }
  bool any() const { return (bits[0] | bits[1] | bits[2] | bits[3]) != 0; }
  bool intersects(const EntrySet& o) const {
    return ((bits[0] & o.bits[0]) | (bits[1] & o.bits[1]) | (bits[2] & o.bits[2]) | (bits[3] & o.bits[3])) != 0;
  }
  int count() const;
  static EntrySet all();
  friend bool operator==(const EntrySet&, const EntrySet&) = default;
};

// The palette entry a cell code shows, or -1 for a fixed colour (black included).
constexpr int EntryOfCode(Cell c) { return c == kBlack || (c & kFixedFlag) ? -1 : (c & 0xFF); }

class IndexedSurface {
 public:
  IndexedSurface() = default;
  IndexedSurface(int width, int height) { resize(width, height); }

  // Resizing clears every cell to the background black.
  void resize(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Cell at(int x, int y) const { return cells_[index(x, y)]; }
  // Unchecked write; callers clip first and then mark what they touched.
  void put(int x, int y, Cell c) { cells_[index(x, y)] = c; }
  Cell* row(int y) { return cells_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  const Cell* row(int y) const {
    return cells_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }

  void fill(Cell c);

  // Rows changed since the last clearDirty(), whole rows wide.
  void markDirty(int top, int bottom);
  // Cells left..right x top..bottom (inclusive, clipped) changed.
  void markDirty(int left, int top, int right, int bottom);
  void markAllDirty() { markDirty(0, height_ - 1); }
  bool dirty() const { return dirtyTop_ <= dirtyBottom_; }
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  // Forgets which rows and tiles were drawn. Entry sets stay stale until a
  // conversion makes them exact again.
  void clearDirty();

  // --- Tile records ------------------------------------------------------
  int tilesAcross() const { return tilesAcross_; }
  int tilesDown() const { return tilesDown_; }
  int tileCount() const { return tilesAcross_ * tilesDown_; }
  bool tileDrawn(int tile) const { return (tileFlags_[static_cast<std::size_t>(tile)] & kDrawn) != 0; }
  // The tile's entry set is not known to be exact.
  bool tileStale(int tile) const { return (tileFlags_[static_cast<std::size_t>(tile)] & kStale) != 0; }
  const EntrySet& tileEntries(int tile) const { return tileEntries_[static_cast<std::size_t>(tile)]; }
  // The entries tile `tile` holds, counted from its cells.
  EntrySet scanTile(int tile) const;
  // Records an exact set for a tile (the conversion that read its cells).
  // Records are a cache of the cells, so a const surface may update them.
  void setTileEntries(int tile, const EntrySet& entries) const {
    tileEntries_[static_cast<std::size_t>(tile)] = entries;
    tileFlags_[static_cast<std::size_t>(tile)] &= static_cast<std::uint8_t>(~kStale);
  }

 private:
  static constexpr std::uint8_t kDrawn = 1;
  static constexpr std::uint8_t kStale = 2;
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  void markTiles(int left, int top, int right, int bottom);
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
  int dirtyTop_ = 0;
  int dirtyBottom_ = -1;
  int tilesAcross_ = 0;
  int tilesDown_ = 0;
  mutable std::vector<std::uint8_t> tileFlags_;
  mutable std::vector<EntrySet> tileEntries_;
};

}  // namespace auralith::platform
