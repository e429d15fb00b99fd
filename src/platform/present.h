// Turning cells into 0x00RRGGBB pixels: one table look-up per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/colour_table.h"
#include "platform/surface.h"

namespace auralith::platform {

// Conversions of at least this many pixels write around the caches: a frame that
// large would not stay cached for its reader anyway, and skipping the read for
// ownership of every output line makes a full screen about a third faster.
// Smaller ones (a few dirty rows) use ordinary stores, so their output stays
// hot. ConvertTiles streams always: measured on changed tiles that the
// server reads next, streaming won at every share.
inline constexpr std::int64_t kStreamingConversionPixels = std::int64_t{1} << 18;
// Conversions of at least this many pixels are shared out in bands of rows to
// the conversion pool's threads (about a 1024 x 512 screen and up); below it
// waking them would cost more than it saves.
inline constexpr std::int64_t kParallelConversionPixels = std::int64_t{1} << 19;
// Changed tiles are shared out only from this many pixels (more than a whole
// 1920 x 1080 screen): below it one thread converts them.
inline constexpr std::int64_t kParallelTilePixels = std::int64_t{1} << 21;
// Past that, one band per this many pixels, as far as the pool reaches.
inline constexpr std::int64_t kPixelsPerBand = std::int64_t{1} << 19;

// Converts rows top..bottom (inclusive) of `cells` into `out`, whose rows are
// `pitchPixels` apart; row y of the surface lands in row y of `out`. Rows outside
// the surface are ignored. `out` needs no particular alignment.
void ConvertRows(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out,
                 std::ptrdiff_t pitchPixels, int top, int bottom);

// The most rectangles one refresh sends to an X server. Each is a request of
// its own, so past this many the server spends more on them than on copying
// the pixels between them; measured at 1920 x 1080 against 48 and 400.
inline constexpr int kMostUpdateRectangles = 160;

// A rectangle of cells, right and bottom exclusive.
struct CellRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The tiles one refresh converts and sends: those drawn since the last
// refresh and those that hold an entry whose colour changed.
class TilePlan {
 public:
  // Plans for `cells` after the entries in `changed` changed colour; every
  // tile when `everything` (a picture that was never shown, or lost). A tile
  // whose entry set went stale and that was not drawn again since gets its
  // set counted now, once, so that from then on only a change of one of its
  // own entries brings it back.
  void build(const IndexedSurface& cells, const EntrySet& changed, bool everything);

  bool selected(int tile) const { return take_[static_cast<std::size_t>(tile)] != kNone; }
  // Rows y0..y1 (exclusive) of a selected tile that need converting: all of
  // them when it holds a changed entry, else only the rows that were drawn.
  void rowsOf(int tile, int& y0, int& y1) const;
  int count() const { return count_; }
  int tilesAcross() const { return across_; }
  int tilesDown() const { return down_; }
  bool empty() const { return count_ == 0; }
  // Every tile, every row.
  bool whole() const { return wholeTiles_ == across_ * down_ && count_ > 0; }
  // Cells the selected tiles cover (edge tiles cut to the surface).
  std::int64_t pixels() const { return pixels_; }
  // The selected tiles as rectangles in cells: runs along each tile row,
  // merged with the same run in the rows below. Never more than `most`: past
  // that, whole bands of tile rows, and one rectangle for all at worst.
  std::vector<CellRect> rectangles(int most) const;
  // The rows the selected tiles cover, top..bottom; top > bottom when none.
  int topRow() const { return topRow_; }
  int bottomRow() const { return bottomRow_; }

 private:
  static constexpr std::uint8_t kNone = 0, kDrawnRows = 1, kWholeTile = 2;
  std::vector<std::uint8_t> take_;
  int across_ = 0, down_ = 0, width_ = 0, height_ = 0;
  int count_ = 0, wholeTiles_ = 0;
  int drawnTop_ = 0, drawnBottom_ = -1;  // the surface's drawn rows
  std::int64_t pixels_ = 0;
  int topRow_ = 0, bottomRow_ = -1;
};

// Converts the tiles `plan` selected, as ConvertRows would convert them; the
// other pixels of `out` are left as they are.
void ConvertTiles(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out,
                  std::ptrdiff_t pitchPixels, const TilePlan& plan);

// How conversions run on this machine, for tools that report it.
std::string DescribeConversion();

inline void ConvertAll(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out) {
  ConvertRows(cells, colours, out, cells.width(), 0, cells.height() - 1);
}

}  // namespace auralith::platform
