// Presentation speed, each figure against a baseline measured in the same run:
//  - converting a screen through the palette (ConvertAll) against SDL2's own
//    blit of an 8-bit indexed surface to ARGB8888 of the same size, against a
//    memcpy of the same output frame (the memory floor), and against the plain
//    one-look-up-per-pixel loop it replaces. Large frames are shared out over
//    the conversion pool's threads, so besides the wall time the CPU time of
//    the whole process during our conversion is reported too (ours_cpu_ns);
//  - one palette push at 3840 x 2160 against one at 640 x 480: a push is
//    bookkeeping, so its cost must not grow with the pixel count;
//  - a refresh that converts only the tiles holding a changed entry (plan
//    included) against converting the whole screen, at several shares;
//  - a one-byte plane of display indices against today's two-byte cells, on
//    one thread with the same streaming stores, to tell whether such a plane
//    would pay for keeping it.
//
// Each iteration times both sides back to back (alternating which goes first),
// so drift of the machine hits both alike. Read the counters: *_ns are per
// frame or per push, and the ratio is the figure that matters.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

#include <immintrin.h>

#include "platform/backends/headless/headless_backend.h"
#include "platform/gdi/gdi.h"
#include "platform/platform.h"
#include "platform/present.h"

namespace {

using namespace auralith::platform;
using Clock = std::chrono::steady_clock;

double ProcessCpuNanos() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

template <typename F>
double TimeNanos(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// --- Conversion against SDL_BlitSurface ------------------------------------

__attribute__((noinline)) void ConvertPlain(const IndexedSurface& cells, const ColourTable& colours,
                                            std::uint32_t* out) {
  const std::uint32_t* table = colours.data();
  const int w = cells.width();
  for (int y = 0; y < cells.height(); ++y) {
    const Cell* src = cells.row(y);
    std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(y) * w;
    for (int x = 0; x < w; ++x) dst[x] = table[src[x]];
  }
}

struct SdlIndexedBlit {
  SdlIndexedBlit(int width, int height, std::mt19937& rng) {
    source = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (source == nullptr || target == nullptr) throw std::runtime_error(SDL_GetError());
    std::vector<SDL_Color> colours(256);
    for (SDL_Color& c : colours) {
      c = SDL_Color{static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), 255};
    }
    SDL_SetPaletteColors(source->format->palette, colours.data(), 0, 256);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    auto* pixels = static_cast<Uint8*>(source->pixels);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        pixels[static_cast<std::ptrdiff_t>(y) * source->pitch + x] = static_cast<Uint8>(rng());
    }
  }
  ~SdlIndexedBlit() {
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
  }
  SdlIndexedBlit(const SdlIndexedBlit&) = delete;
  SdlIndexedBlit& operator=(const SdlIndexedBlit&) = delete;
  void blit() {
    if (SDL_BlitSurface(source, nullptr, target, nullptr) != 0) throw std::runtime_error(SDL_GetError());
  }
  SDL_Surface* source = nullptr;
  SDL_Surface* target = nullptr;
};

void BM_ConvertAllVsSdlBlit(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::mt19937 rng(12345);

  IndexedSurface cells(width, height);
  for (int y = 0; y < height; ++y) {
    Cell* row = cells.row(y);
    // Every code a cell can hold, as a busy screen would mix them.
    for (int x = 0; x < width; ++x) row[x] = static_cast<Cell>(rng() % kCellCodeCount);
  }
  ColourTable colours;
  for (int i = 0; i < 256; ++i) {
    colours.setPaletteEntry(i, Rgb{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                   static_cast<std::uint8_t>(rng())});
  }
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  SdlIndexedBlit sdl(width, height, rng);
  // First touches (page faults, SDL's colour map) stay out of the timing.
  ConvertAll(cells, colours, frame.data());
  sdl.blit();

  std::vector<std::uint32_t> plainFrame(frame.size());
  ConvertPlain(cells, colours, plainFrame.data());
  std::vector<std::uint32_t> copiedFrame(frame.size());
  std::memcpy(copiedFrame.data(), frame.data(), frame.size() * sizeof(std::uint32_t));

  double oursNanos = 0, oursCpuNanos = 0, sdlNanos = 0, plainNanos = 0, copyNanos = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    auto ours = [&] {
      ConvertAll(cells, colours, frame.data());
      benchmark::DoNotOptimize(frame.data());
      benchmark::ClobberMemory();
    };
    auto theirs = [&] {
      sdl.blit();
      benchmark::DoNotOptimize(sdl.target->pixels);
      benchmark::ClobberMemory();
    };
    auto plain = [&] {
      ConvertPlain(cells, colours, plainFrame.data());
      benchmark::DoNotOptimize(plainFrame.data());
      benchmark::ClobberMemory();
    };
    auto copy = [&] {
      std::memcpy(copiedFrame.data(), plainFrame.data(), frame.size() * sizeof(std::uint32_t));
      benchmark::DoNotOptimize(copiedFrame.data());
      benchmark::ClobberMemory();
    };
    double o = 0, s = 0;
    const double cpuBefore = ProcessCpuNanos();
    if (oursFirst) {
      o = TimeNanos(ours);
      oursCpuNanos += ProcessCpuNanos() - cpuBefore;
      s = TimeNanos(theirs);
    } else {
      s = TimeNanos(theirs);
      const double cpuStart = ProcessCpuNanos();
      o = TimeNanos(ours);
      oursCpuNanos += ProcessCpuNanos() - cpuStart;
    }
    oursFirst = !oursFirst;
    plainNanos += TimeNanos(plain);
    copyNanos += TimeNanos(copy);
    oursNanos += o;
    sdlNanos += s;
    state.SetIterationTime(o * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ns"] = oursNanos / n;
  state.counters["sdl_ns"] = sdlNanos / n;
  state.counters["plain_ns"] = plainNanos / n;
  state.counters["memcpy_ns"] = copyNanos / n;
  state.counters["ours_cpu_ns"] = oursCpuNanos / n;
  state.counters["ours/sdl"] = oursNanos / sdlNanos;
  state.counters["ours/memcpy"] = oursNanos / copyNanos;
  state.counters["ours_cpu/sdl"] = oursCpuNanos / sdlNanos;
  state.counters["ours/plain"] = oursNanos / plainNanos;
  state.SetLabel("time=ours, <1 is faster");
}
BENCHMARK(BM_ConvertAllVsSdlBlit)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// --- Palette push: 4K against 640 x 480 ------------------------------------

// A screen of the given size with the saver's palette realized on it: entries
// 0..254 reserved for animation, the screen full of palette cells.
struct PushRig {
  PushRig(int width, int height)
      : backend(HeadlessBackend::Options{width, height}),
        platform(backend, std::filesystem::temp_directory_path()),
        gdi(platform.gdi()) {
    IndexedSurface& screen = platform.display().screen();
    for (int y = 0; y < screen.height(); ++y) {
      Cell* row = screen.row(y);
      for (int x = 0; x < screen.width(); ++x) row[x] = PaletteCell((x + y) & 0xFF);
    }
    screen.markAllDirty();
    gdi.InitContext(dc, &screen, true);
    LogPalette log;
    for (int i = 0; i < 256; ++i) {
      log.entries[static_cast<std::size_t>(i)] =
          PaletteEntry{static_cast<std::uint8_t>(i), 0, 0, static_cast<std::uint8_t>(i == 255 ? 0 : PC_RESERVED)};
    }
    palette = gdi.CreatePalette(log);
    gdi.SelectPalette(&dc, palette, false);
    gdi.RealizePalette(&dc);
    for (int i = 0; i < 255; ++i) entries[static_cast<std::size_t>(i)] = log.entries[static_cast<std::size_t>(i)];
  }
  // One rotation step, as a palette module pushes it.
  void push() {
    step = (step + 1) & 0xFF;
    for (int i = 0; i < 255; ++i) {
      entries[static_cast<std::size_t>(i)].red = static_cast<std::uint8_t>(i + step);
    }
    if (!gdi.AnimatePalette(palette, 0, 255, entries.data())) throw std::runtime_error("AnimatePalette failed");
  }
  HeadlessBackend backend;
  Platform platform;
  Gdi& gdi;
  DeviceContext dc;
  Handle palette = kNoObject;
  std::array<PaletteEntry, 255> entries{};
  int step = 0;
};

void BM_PalettePush4KVs640x480(benchmark::State& state) {
  PushRig small(640, 480);
  PushRig large(3840, 2160);
  small.push();
  large.push();

  double smallNanos = 0, largeNanos = 0;
  bool smallFirst = true;
  for (auto _ : state) {
    double s = 0, l = 0;
    if (smallFirst) {
      s = TimeNanos([&] { small.push(); });
      l = TimeNanos([&] { large.push(); });
    } else {
      l = TimeNanos([&] { large.push(); });
      s = TimeNanos([&] { small.push(); });
    }
    smallFirst = !smallFirst;
    smallNanos += s;
    largeNanos += l;
    state.SetIterationTime(l * 1e-9);
  }
  if (large.backend.presentCount() < static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("pushes did not present");
  const double n = static_cast<double>(state.iterations());
  state.counters["push_640x480_ns"] = smallNanos / n;
  state.counters["push_3840x2160_ns"] = largeNanos / n;
  state.counters["4K/640x480"] = largeNanos / smallNanos;
  state.SetLabel("time=4K push, ratio must stay <=1.5");
}
BENCHMARK(BM_PalettePush4KVs640x480)->UseManualTime()->Unit(benchmark::kNanosecond);

// --- Changed tiles against the whole screen ---------------------------------

// A 1920 x 1080 screen whose tiles each hold one entry of their own; a
// palette change of the entries of `share` percent of the tiles.
void BM_ChangedTilesVsWholeScreen(benchmark::State& state) {
  const int share = static_cast<int>(state.range(0));
  constexpr int kW = 1920, kH = 1080;
  IndexedSurface cells(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int tile = (y / kTileSize) * cells.tilesAcross() + x / kTileSize;
      cells.put(x, y, PaletteCell(tile % 100 + ((x ^ y) & 1) * 100));
    }
  }
  cells.markAllDirty();
  ColourTable colours;
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(kW) * kH);
  TilePlan plan;
  plan.build(cells, EntrySet{}, true);
  ConvertTiles(cells, colours, frame.data(), kW, plan);
  cells.clearDirty();
  std::uint64_t shown = colours.version();
  std::uint8_t step = 0;
  double tilesNanos = 0, wholeNanos = 0, sent = 0;
  for (auto _ : state) {
    ++step;
    // Entries e and e + 100 of the first `share` of the 100 tile entries.
    for (int e = 0; e < share; ++e) {
      colours.setPaletteEntry(e, Rgb{step, 1, 2});
      colours.setPaletteEntry(e + 100, Rgb{step, 3, 4});
    }
    const double t = TimeNanos([&] {
      plan.build(cells, colours.changedSince(shown), false);
      ConvertTiles(cells, colours, frame.data(), kW, plan);
      benchmark::ClobberMemory();
    });
    shown = colours.version();
    sent += plan.count();
    const double w = TimeNanos([&] {
      ConvertAll(cells, colours, frame.data());
      benchmark::ClobberMemory();
    });
    tilesNanos += t;
    wholeNanos += w;
    state.SetIterationTime(t * 1e-9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["tiles_ns"] = tilesNanos / n;
  state.counters["whole_ns"] = wholeNanos / n;
  state.counters["tiles/whole"] = tilesNanos / wholeNanos;
  state.counters["tiles_sent"] = sent / n;
  state.SetLabel("time=changed tiles (plan included), whole=ConvertAll");
}
BENCHMARK(BM_ChangedTilesVsWholeScreen)
    ->Arg(5)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// --- One byte per pixel against two ------------------------------------------

// Both on one thread, with the same streaming stores of pixel pairs, so that
// only the bytes read differ.
__attribute__((noinline)) void StreamCells(const Cell* src, std::uint32_t* dst, std::size_t n,
                                           const std::uint32_t* table) {
  for (std::size_t x = 0; x + 16 <= n; x += 16) {
    std::uint64_t w[4];
    std::memcpy(w, src + x, sizeof w);
    auto* line = reinterpret_cast<long long*>(dst + x);
    for (int k = 0; k < 4; ++k) {
      _mm_stream_si64(line + 2 * k, static_cast<long long>(std::uint64_t{table[w[k] & 0xFFFF]} |
                                                           std::uint64_t{table[(w[k] >> 16) & 0xFFFF]} << 32));
      _mm_stream_si64(line + 2 * k + 1, static_cast<long long>(std::uint64_t{table[(w[k] >> 32) & 0xFFFF]} |
                                                               std::uint64_t{table[w[k] >> 48]} << 32));
    }
  }
  _mm_sfence();
}

__attribute__((noinline)) void StreamBytes(const std::uint8_t* src, std::uint32_t* dst, std::size_t n,
                                           const std::uint32_t* table) {
  for (std::size_t x = 0; x + 16 <= n; x += 16) {
    std::uint64_t w[2];
    std::memcpy(w, src + x, sizeof w);
    auto* line = reinterpret_cast<long long*>(dst + x);
    for (int k = 0; k < 2; ++k) {
      for (int j = 0; j < 4; ++j) {
        const std::uint64_t pair = std::uint64_t{table[(w[k] >> (16 * j)) & 0xFF]} |
                                   std::uint64_t{table[(w[k] >> (16 * j + 8)) & 0xFF]} << 32;
        _mm_stream_si64(line + 4 * k + j, static_cast<long long>(pair));
      }
    }
  }
  _mm_sfence();
}

void BM_OneBytePlaneVsCells(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1));
  std::mt19937 rng(99);
  std::vector<Cell> cells(n);
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) {
    cells[i] = static_cast<Cell>(rng() % kCellCodeCount);
    bytes[i] = static_cast<std::uint8_t>(cells[i]);
  }
  ColourTable colours;
  std::vector<std::uint32_t> byteTable(colours.data(), colours.data() + 256);
  std::vector<std::uint32_t> frame(n + 16);
  // 64-byte aligned output, as a shared-memory image is.
  auto* out = reinterpret_cast<std::uint32_t*>((reinterpret_cast<std::uintptr_t>(frame.data()) + 63) &
                                               ~std::uintptr_t{63});
  double cellNanos = 0, byteNanos = 0;
  for (auto _ : state) {
    const double c = TimeNanos([&] {
      StreamCells(cells.data(), out, n, colours.data());
      benchmark::ClobberMemory();
    });
    const double b = TimeNanos([&] {
      StreamBytes(bytes.data(), out, n, byteTable.data());
      benchmark::ClobberMemory();
    });
    cellNanos += c;
    byteNanos += b;
    state.SetIterationTime(b * 1e-9);
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["cells_ns"] = cellNanos / k;
  state.counters["bytes_ns"] = byteNanos / k;
  state.counters["bytes/cells"] = byteNanos / cellNanos;
  state.SetLabel("time=one-byte plane, <1 would favour the plane");
}
BENCHMARK(BM_OneBytePlaneVsCells)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
