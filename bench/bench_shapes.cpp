// Lines, ellipses and arcs per second at 1920 x 1080: our raster primitives on
// an indexed surface beside SDL2_gfx on an 8-bit SDL surface through SDL's
// software renderer, drawing the same fixed list of shapes in the same run.
// Each benchmark reports both rates and their ratio (raster over SDL2_gfx).
#include <SDL2/SDL.h>
#include <SDL2/SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/gdi/raster.h"

namespace {

using auralith::platform::IndexedSurface;
using auralith::platform::PaletteCell;
namespace raster = auralith::platform::raster;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kShapes = 2000;
constexpr int kPenIndex = 200;

// A small fixed generator, so every run and every machine draws the same list.
class Lcg {
 public:
  int below(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }

 private:
  std::uint64_t state_ = 0x5EED;
};

// Mostly small, some medium, a few larger than the screen is high.
int Radius(Lcg& g) {
  const int kind = g.below(20);
  if (kind < 14) return g.between(2, 60);
  if (kind < 19) return g.between(60, 400);
  return g.between(400, 1200);
}

struct LineShape {
  int x0, y0, x1, y1;
};
struct EllipseShape {
  int cx, cy, rx, ry;  // box from (cx - rx, cy - ry) to (cx + rx, cy + ry) inclusive
};
struct ArcShape {
  int cx, cy, radius, startDegrees, endDegrees;  // clockwise on the screen from east
};

std::vector<LineShape> Lines() {
  Lcg g;
  std::vector<LineShape> v;
  for (int i = 0; i < kShapes; ++i) {
    const int x0 = g.between(-200, kWidth + 200), y0 = g.between(-200, kHeight + 200);
    const int reach = g.below(4) == 0 ? 2500 : 120;  // a quarter are long, many leave the screen
    v.push_back({x0, y0, x0 + g.between(-reach, reach), y0 + g.between(-reach, reach)});
  }
  return v;
}

std::vector<EllipseShape> Ellipses() {
  Lcg g;
  std::vector<EllipseShape> v;
  for (int i = 0; i < kShapes; ++i)
    v.push_back({g.between(-100, kWidth + 100), g.between(-100, kHeight + 100), Radius(g), Radius(g)});
  return v;
}

std::vector<ArcShape> Arcs() {
  Lcg g;
  std::vector<ArcShape> v;
  for (int i = 0; i < kShapes; ++i) {
    const int start = g.below(360);
    v.push_back({g.between(-100, kWidth + 100), g.between(-100, kHeight + 100), Radius(g), start,
                 start + g.between(10, 350)});
  }
  return v;
}

// A point far along the ray at `degrees` clockwise on the screen from east.
void RayPoint(const ArcShape& a, int degrees, int& x, int& y) {
  const double t = degrees * 3.14159265358979323846 / 180.0;
  x = a.cx + static_cast<int>(std::lround(4096.0 * std::cos(t)));
  y = a.cy + static_cast<int>(std::lround(4096.0 * std::sin(t)));
}

// An 8-bit SDL surface with a software renderer on it; no video subsystem.
class GfxTarget {
 public:
  GfxTarget() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
    if (surface_ == nullptr) throw std::runtime_error(SDL_GetError());
    std::vector<SDL_Color> colours(256);
    for (int i = 0; i < 256; ++i)
      colours[i] =
          SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>((i * 37) & 0xFF), 255};
    SDL_SetPaletteColors(surface_->format->palette, colours.data(), 0, 256);
    pen_ = colours[kPenIndex];
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) throw std::runtime_error(SDL_GetError());
  }
  ~GfxTarget() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  GfxTarget(const GfxTarget&) = delete;
  GfxTarget& operator=(const GfxTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Color pen() const { return pen_; }
  void flush() const { SDL_RenderFlush(renderer_); }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Color pen_{};
};

Sint16 S16(int v) { return static_cast<Sint16>(v); }

// Times both implementations over the same list in every iteration.
template <class Ours, class Theirs>
void Compare(benchmark::State& state, Ours ours, Theirs theirs) {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    theirs();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double items = static_cast<double>(state.iterations()) * kShapes;
  state.counters["raster_per_s"] = items / oursSeconds;
  state.counters["sdl2_gfx_per_s"] = items / theirsSeconds;
  state.counters["ratio"] = theirsSeconds / oursSeconds;
}

void BM_ShapesLines(benchmark::State& state) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  const std::vector<LineShape> shapes = Lines();
  IndexedSurface surface(kWidth, kHeight);
  const raster::Ink ink{PaletteCell(kPenIndex), raster::Mode::Copy};
  GfxTarget gfx;
  const SDL_Color c = gfx.pen();
  Compare(
      state,
      [&] {
        for (const LineShape& l : shapes) raster::Line(surface, l.x0, l.y0, l.x1, l.y1, ink);
      },
      [&] {
        for (const LineShape& l : shapes)
          lineRGBA(gfx.renderer(), S16(l.x0), S16(l.y0), S16(l.x1), S16(l.y1), c.r, c.g, c.b, 255);
        gfx.flush();
      });
}

void BM_ShapesEllipses(benchmark::State& state) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  const std::vector<EllipseShape> shapes = Ellipses();
  IndexedSurface surface(kWidth, kHeight);
  const raster::Ink ink{PaletteCell(kPenIndex), raster::Mode::Copy};
  GfxTarget gfx;
  const SDL_Color c = gfx.pen();
  Compare(
      state,
      [&] {
        for (const EllipseShape& e : shapes)
          raster::Ellipse(surface, e.cx - e.rx, e.cy - e.ry, e.cx + e.rx + 1, e.cy + e.ry + 1, ink);
      },
      [&] {
        for (const EllipseShape& e : shapes)
          ellipseRGBA(gfx.renderer(), S16(e.cx), S16(e.cy), S16(e.rx), S16(e.ry), c.r, c.g, c.b, 255);
        gfx.flush();
      });
}

void BM_ShapesArcs(benchmark::State& state) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  const std::vector<ArcShape> shapes = Arcs();
  // Ours walks counter-clockwise on the screen, SDL2_gfx clockwise: the same
  // arc runs from its clockwise end back to its clockwise start.
  struct Rays {
    int xs, ys, xe, ye;
  };
  std::vector<Rays> rays;
  for (const ArcShape& a : shapes) {
    Rays r{};
    RayPoint(a, a.endDegrees, r.xs, r.ys);
    RayPoint(a, a.startDegrees, r.xe, r.ye);
    rays.push_back(r);
  }
  IndexedSurface surface(kWidth, kHeight);
  const raster::Ink ink{PaletteCell(kPenIndex), raster::Mode::Copy};
  GfxTarget gfx;
  const SDL_Color c = gfx.pen();
  Compare(
      state,
      [&] {
        for (std::size_t i = 0; i < shapes.size(); ++i) {
          const ArcShape& a = shapes[i];
          const Rays& r = rays[i];
          raster::Arc(surface, a.cx - a.radius, a.cy - a.radius, a.cx + a.radius + 1, a.cy + a.radius + 1, r.xs,
                      r.ys, r.xe, r.ye, ink);
        }
      },
      [&] {
        for (const ArcShape& a : shapes)
          arcRGBA(gfx.renderer(), S16(a.cx), S16(a.cy), S16(a.radius), S16(a.startDegrees), S16(a.endDegrees), c.r,
                  c.g, c.b, 255);
        gfx.flush();
      });
}

BENCHMARK(BM_ShapesLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapesEllipses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapesArcs)->Unit(benchmark::kMillisecond);

}  // namespace
