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
  std::ptrdiff_t head = misalign == 0 ? 0 : static_cast<std::ptrdiff_t>((kLine - misalign) / sizeof(std::uint32_t));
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

}  // namespace

std::string DescribeConversion() {
  std::string d = "table look-ups";
  if (kCanStream) d += ", streaming stores from " + std::to_string(kStreamingConversionPixels) + " pixels";
  const int bands = ConversionPool::shared().width();
  if (bands > 1) d += ", " + std::to_string(bands) + " bands from " + std::to_string(kParallelConversionPixels) + " pixels";
  return d;
}

void ConvertRows(const IndexedSurface& cells, const ColourTable& colours, std::uint32_t* out,
                 std::ptrdiff_t pitchPixels, int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, cells.height() - 1);
  const std::ptrdiff_t width = cells.width();
  if (top > bottom || width <= 0) return;

  const std::int64_t pixels = static_cast<std::int64_t>(bottom - top + 1) * width;
  const bool stream = kCanStream && pixels >= kStreamingConversionPixels;
  RowConverter convert = ConvertRowPlain;
  if constexpr (std::endian::native == std::endian::little) {
    convert = stream ? ConvertRowStreaming : ConvertRowCached;
  }

  const std::uint32_t* table = colours.data();
  auto convertBand = [&](int first, int last) {
    for (int y = first; y <= last; ++y) {
      convert(cells.row(y), out + static_cast<std::ptrdiff_t>(y) * pitchPixels, width, table);
    }
#if defined(__x86_64__)
    // Streamed lines must be visible before anyone reads the frame; each
    // thread fences its own.
    if (stream) _mm_sfence();
#endif
  };

  ConversionPool& pool = ConversionPool::shared();
  const int rows = bottom - top + 1;
  const int bands = pixels >= kParallelConversionPixels ? std::min(pool.width(), rows) : 1;
  if (bands <= 1) {
    convertBand(top, bottom);
    return;
  }
  pool.run(bands, [&](int band) {
    const int first = top + static_cast<int>(static_cast<std::int64_t>(rows) * band / bands);
    const int last = top + static_cast<int>(static_cast<std::int64_t>(rows) * (band + 1) / bands) - 1;
    convertBand(first, last);
  });
}

}  // namespace auralith::platform
