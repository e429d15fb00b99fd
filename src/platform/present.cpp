#include "platform/present.h"

#include "platform/conversion_pool.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// A full screen is bound by memory traffic, not by the look-ups: the 2 KB table
// stays in L1, so what counts is how few bytes move. Cells are read four at a
// time and pixels written two at a time. An AVX2 gather was tried and lost to
// these scalar look-ups (about 1.5 times slower at 1920 x 1080 on the machines
// we run), and 32-byte streaming stores of the same look-ups came out even
// with these, so there is no run-time dispatch. What does pay is more cores:
// one core's share of the memory bandwidth is the floor for one thread.

namespace auralith::platform {
namespace {

using Word = std::uint64_t;

inline Word LoadFourCells(const Cell* __restrict src) {
  Word w;
  std::memcpy(&w, src, sizeof w);
  return w;
}

// The two pixels for the cells in bits shift..shift+31 of `cells`, the first in
// the low half so that a little-endian store puts it first.
inline Word PixelPair(const std::uint32_t* __restrict table, Word cells, int shift) {
  return Word{table[(cells >> shift) & 0xFFFF]} | (Word{table[(cells >> (shift + 16)) & 0xFFFF]} << 32);
}

inline void StorePair(std::uint32_t* __restrict dst, Word pair) { std::memcpy(dst, &pair, sizeof pair); }

void ConvertRowPlain(const Cell* __restrict src, std::uint32_t* __restrict dst, std::ptrdiff_t n,
                     const std::uint32_t* __restrict table) {
  for (std::ptrdiff_t x = 0; x < n; ++x) dst[x] = table[src[x]];
}

void ConvertRowCached(const Cell* __restrict src, std::uint32_t* __restrict dst, std::ptrdiff_t n,
                      const std::uint32_t* __restrict table) {
  std::ptrdiff_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const Word a = LoadFourCells(src + x);
    const Word b = LoadFourCells(src + x + 4);
    StorePair(dst + x, PixelPair(table, a, 0));
    StorePair(dst + x + 2, PixelPair(table, a, 32));
    StorePair(dst + x + 4, PixelPair(table, b, 0));
    StorePair(dst + x + 6, PixelPair(table, b, 32));
  }
  for (; x < n; ++x) dst[x] = table[src[x]];
}

#if defined(__x86_64__)
// Whole 64-byte lines go out through write-combining; the ragged ends of the row
// take ordinary stores.
void ConvertRowStreaming(const Cell* __restrict src, std::uint32_t* __restrict dst, std::ptrdiff_t n,
                         const std::uint32_t* __restrict table) {
  constexpr std::uintptr_t kLine = 64;
  const std::uintptr_t misalign = reinterpret_cast<std::uintptr_t>(dst) & (kLine - 1);
  std::ptrdiff_t head =
      misalign == 0 ? 0 : static_cast<std::ptrdiff_t>((kLine - misalign) / sizeof(std::uint32_t));
  // An output that is not even 4-byte aligned never reaches a line boundary.
  if ((misalign & (sizeof(std::uint32_t) - 1)) != 0) head = n;
  head = std::min(head, n);
  ConvertRowPlain(src, dst, head, table);
  std::ptrdiff_t x = head;
  for (; x + 16 <= n; x += 16) {
    const Word a = LoadFourCells(src + x);
    const Word b = LoadFourCells(src + x + 4);
    const Word c = LoadFourCells(src + x + 8);
    const Word d = LoadFourCells(src + x + 12);
    auto* line = reinterpret_cast<long long*>(dst + x);
    _mm_stream_si64(line + 0, static_cast<long long>(PixelPair(table, a, 0)));
    _mm_stream_si64(line + 1, static_cast<long long>(PixelPair(table, a, 32)));
    _mm_stream_si64(line + 2, static_cast<long long>(PixelPair(table, b, 0)));
    _mm_stream_si64(line + 3, static_cast<long long>(PixelPair(table, b, 32)));
    _mm_stream_si64(line + 4, static_cast<long long>(PixelPair(table, c, 0)));
    _mm_stream_si64(line + 5, static_cast<long long>(PixelPair(table, c, 32)));
    _mm_stream_si64(line + 6, static_cast<long long>(PixelPair(table, d, 0)));
    _mm_stream_si64(line + 7, static_cast<long long>(PixelPair(table, d, 32)));
  }
  ConvertRowPlain(src + x, dst + x, n - x, table);
}
constexpr bool kCanStream = true;
#else
void ConvertRowStreaming(const Cell* __restrict src, std::uint32_t* __restrict dst, std::ptrdiff_t n,
                         const std::uint32_t* __restrict table) {
  ConvertRowCached(src, dst, n, table);
}
constexpr bool kCanStream = false;
#endif

using RowConverter = void (*)(const Cell* __restrict, std::uint32_t* __restrict, std::ptrdiff_t,
                              const std::uint32_t* __restrict);

// How many bands a conversion of `pixels` is shared into; none below `sharedFrom`.
int BandsFor(std::int64_t pixels, int rows, std::int64_t sharedFrom) {
  if (pixels < sharedFrom) return 1;
  const ConversionPool& pool = ConversionPool::shared();
  const std::int64_t wanted = (pixels + kPixelsPerBand - 1) / kPixelsPerBand;
  return static_cast<int>(std::min<std::int64_t>({wanted, pool.width(), rows}));
}

RowConverter ConverterFor(std::int64_t pixels, bool& stream) {
  stream = false;
  if constexpr (std::endian::native != std::endian::little) return ConvertRowPlain;
  stream = kCanStream && pixels >= kStreamingConversionPixels;
  return stream ? ConvertRowStreaming : ConvertRowCached;
}

inline void Fence(bool stream) {
#if defined(__x86_64__)
  // Streamed lines must be visible before anyone reads the frame; each
  // thread fences its own.
  if (stream) _mm_sfence();
#else
  (void)stream;
#endif
}

}  // namespace

std::string DescribeConversion() {
  std::string d = "table look-ups";
  if (kCanStream) d += ", streaming stores from " + std::to_string(kStreamingConversionPixels) + " pixels";
  const int bands = ConversionPool::shared().width();
  if (bands > 1) {
    d += ", up to " + std::to_string(bands) + " bands from " + std::to_string(kParallelConversionPixels) +
         " pixels (one per " + std::to_string(kPixelsPerBand) + ")";
  }
  d += ", changed " + std::to_string(kTileSize) + "x" + std::to_string(kTileSize) + " tiles only";
  return d;
}

void ConvertRows(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out,
                 std::ptrdiff_t pitchPixels, int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, cells.height() - 1);
  const std::ptrdiff_t width = cells.width();
  if (top > bottom || width <= 0) return;

  const std::int64_t pixels = static_cast<std::int64_t>(bottom - top + 1) * width;
  bool stream = false;
  const RowConverter convert = ConverterFor(pixels, stream);
  const std::uint32_t* table = colours.data();
  auto convertBand = [&](int first, int last) {
    for (int y = first; y <= last; ++y) {
      convert(cells.row(y), out + static_cast<std::ptrdiff_t>(y) * pitchPixels, width, table);
    }
    Fence(stream);
  };

  const int rows = bottom - top + 1;
  const int bands = BandsFor(pixels, rows, kParallelConversionPixels);
  if (bands <= 1) {
    convertBand(top, bottom);
    return;
  }
  ConversionPool::shared().run(bands, [&](int band) {
    const int first = top + static_cast<int>(static_cast<std::int64_t>(rows) * band / bands);
    const int last = top + static_cast<int>(static_cast<std::int64_t>(rows) * (band + 1) / bands) - 1;
    convertBand(first, last);
  });
}

void TilePlan::build(const IndexedSurface& cells, const EntrySet& changed, bool everything) {
  across_ = cells.tilesAcross();
  down_ = cells.tilesDown();
  width_ = cells.width();
  height_ = cells.height();
  drawnTop_ = cells.dirtyTop();
  drawnBottom_ = cells.dirtyBottom();
  const int tiles = across_ * down_;
  take_.assign(static_cast<std::size_t>(tiles), kNone);
  count_ = 0;
  wholeTiles_ = 0;
  pixels_ = 0;
  topRow_ = height_;
  bottomRow_ = -1;
  const bool anyChanged = changed.any();
  for (int t = 0; t < tiles; ++t) {
    std::uint8_t take = everything ? kWholeTile : kNone;
    if (take == kNone && anyChanged) {
      if (cells.tileStale(t)) {
        // A tile drawn since will be converted anyway: all of it, as its
        // set is unknown. One that settled is counted now, once.
        if (cells.tileDrawn(t)) {
          take = kWholeTile;
        } else {
          cells.setTileEntries(t, cells.scanTile(t));
        }
      }
      if (take == kNone && cells.tileEntries(t).intersects(changed)) take = kWholeTile;
    }
    if (take == kNone && cells.tileDrawn(t)) take = kDrawnRows;
    if (take == kNone) continue;
    take_[static_cast<std::size_t>(t)] = take;
    ++count_;
    if (take == kWholeTile) ++wholeTiles_;
    int y0 = 0, y1 = 0;
    rowsOf(t, y0, y1);
    const int x0 = (t % across_) << kTileShift;
    const int x1 = std::min(width_, x0 + kTileSize);
    pixels_ += static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
    topRow_ = std::min(topRow_, y0);
    bottomRow_ = std::max(bottomRow_, y1 - 1);
  }
}

void TilePlan::rowsOf(int tile, int& y0, int& y1) const {
  y0 = (tile / across_) << kTileShift;
  y1 = std::min(height_, y0 + kTileSize);
  if (take_[static_cast<std::size_t>(tile)] == kDrawnRows) {
    y0 = std::max(y0, drawnTop_);
    y1 = std::min(y1, drawnBottom_ + 1);
  }
}

namespace {

// Calls run(tx0, tx1, y0, y1) for each run of selected tiles of one kind
// along tile row `ty`, with the rows the run needs.
template <class Run>
void ForEachRun(const TilePlan& plan, int ty, Run&& run) {
  const int across = plan.tilesAcross();
  for (int tx = 0; tx < across;) {
    const int t = ty * across + tx;
    if (!plan.selected(t)) {
      ++tx;
      continue;
    }
    int y0 = 0, y1 = 0;
    plan.rowsOf(t, y0, y1);
    const int start = tx;
    for (++tx; tx < across && plan.selected(ty * across + tx); ++tx) {
      int b0 = 0, b1 = 0;
      plan.rowsOf(ty * across + tx, b0, b1);
      if (b0 != y0 || b1 != y1) break;
    }
    if (y0 < y1) run(start, tx, y0, y1);
  }
}

}  // namespace

std::vector<CellRect> TilePlan::rectangles(int most) const {
  std::vector<CellRect> out;
  if (count_ == 0 || topRow_ > bottomRow_) return out;
  if (whole() || most <= 1) {
    out.push_back(CellRect{0, topRow_, width_, bottomRow_ - topRow_ + 1});
    return out;
  }
  // Runs of the tile row above still open for merging: their columns and the
  // bottom of their rectangle.
  struct Open {
    int x0, x1, bottom;
    std::size_t rect;
  };
  std::vector<Open> above, here;
  for (int ty = 0; ty < down_; ++ty) {
    here.clear();
    ForEachRun(*this, ty, [&](int tx0, int tx1, int y0, int y1) {
      const int x0 = tx0 << kTileShift, x1 = std::min(width_, tx1 << kTileShift);
      auto same = std::find_if(above.begin(), above.end(),
                               [&](const Open& o) { return o.x0 == x0 && o.x1 == x1 && o.bottom == y0; });
      if (same != above.end()) {
        out[same->rect].height = y1 - out[same->rect].y;
        here.push_back(Open{x0, x1, y1, same->rect});
      } else {
        out.push_back(CellRect{x0, y0, x1 - x0, y1 - y0});
        here.push_back(Open{x0, x1, y1, out.size() - 1});
      }
    });
    std::swap(above, here);
  }
  if (static_cast<int>(out.size()) <= most) return out;
  // Too many to send one by one: each tile row's span of selected tiles, and
  // neighbouring rows' spans merged while that keeps within `most`.
  out.clear();
  for (int ty = 0; ty < down_; ++ty) {
    int x0 = width_, x1 = 0, y0 = height_, y1 = 0;
    ForEachRun(*this, ty, [&](int a, int b, int r0, int r1) {
      x0 = std::min(x0, a << kTileShift);
      x1 = std::max(x1, std::min(width_, b << kTileShift));
      y0 = std::min(y0, r0);
      y1 = std::max(y1, r1);
    });
    if (x0 < x1) out.push_back(CellRect{x0, y0, x1 - x0, y1 - y0});
  }
  while (static_cast<int>(out.size()) > most) {
    std::vector<CellRect> merged;
    for (std::size_t i = 0; i < out.size(); i += 2) {
      if (i + 1 == out.size()) {
        merged.push_back(out[i]);
        continue;
      }
      const CellRect& a = out[i];
      const CellRect& b = out[i + 1];
      const int x0 = std::min(a.x, b.x), x1 = std::max(a.x + a.width, b.x + b.width);
      merged.push_back(CellRect{x0, a.y, x1 - x0, b.y + b.height - a.y});
    }
    out = std::move(merged);
  }
  return out;
}

void ConvertTiles(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out,
                  std::ptrdiff_t pitchPixels, const TilePlan& plan) {
  if (plan.empty() || plan.tilesAcross() != cells.tilesAcross() || plan.tilesDown() != cells.tilesDown()) return;
  if (plan.whole()) {
    ConvertRows(cells, colours, out, pitchPixels, 0, cells.height() - 1);
    return;
  }
  bool stream = false;
  // Tiles stream whatever their number: a tile's rows are whole cache lines,
  // and what was just converted goes to the server, not back to us.
  const RowConverter convert = ConverterFor(std::max(plan.pixels(), kStreamingConversionPixels), stream);
  const std::uint32_t* table = colours.data();
  const int across = plan.tilesAcross();
  const int down = plan.tilesDown();
  const int width = cells.width();
  auto convertTileRows = [&](int firstTileRow, int endTileRow) {
    for (int ty = firstTileRow; ty < endTileRow; ++ty) {
      ForEachRun(plan, ty, [&](int tx0, int tx1, int y0, int y1) {
        const int x0 = tx0 << kTileShift;
        const int n = std::min(width, tx1 << kTileShift) - x0;
        for (int y = y0; y < y1; ++y) {
          convert(cells.row(y) + x0, out + static_cast<std::ptrdiff_t>(y) * pitchPixels + x0, n, table);
        }
      });
    }
    Fence(stream);
  };
  // Part of a screen stays on one thread up to a larger size than a whole
  // one: it is short already, and a second core working the same memory
  // costs more CPU time than it saves (a quarter more for the whole saver).
  const int bands = BandsFor(plan.pixels(), down, kParallelTilePixels);
  if (bands <= 1) {
    convertTileRows(0, down);
    return;
  }
  // Bands of tile rows with about the same number of selected tiles each.
  std::vector<int> before(static_cast<std::size_t>(down) + 1, 0);
  for (int ty = 0; ty < down; ++ty) {
    int n = 0;
    for (int tx = 0; tx < across; ++tx) n += plan.selected(ty * across + tx) ? 1 : 0;
    before[static_cast<std::size_t>(ty) + 1] = before[static_cast<std::size_t>(ty)] + n;
  }
  auto rowAtShare = [&](int band) {
    const std::int64_t target = static_cast<std::int64_t>(plan.count()) * band / bands;
    return static_cast<int>(std::lower_bound(before.begin(), before.end(), target) - before.begin());
  };
  ConversionPool::shared().run(bands, [&](int band) {
    const int first = band == 0 ? 0 : rowAtShare(band);
    const int end = band + 1 == bands ? down : rowAtShare(band + 1);
    convertTileRows(first, end);
  });
}

}  // namespace auralith::platform
