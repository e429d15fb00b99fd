/*
 * Converts indexed cells to 32-bit pixels directly in the window's surface, then has SDL show
 * them. An update picks the rows, all of them after a palette change or while the painter is
 * stale, and the conversion adds them to a pending span that the next draw sends and empties. Both
 * steps fetch the surface afresh, so no pointer to it is kept between calls.
 */
#include "platform/backends/sdl/surface_painter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/present.h"

namespace auralith::platform::sdl {

namespace {

bool IsXrgb(const SDL_Surface* s) {
  return s != nullptr && s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 &&
         s->format->Gmask == 0x00FF00 && s->format->Bmask == 0x0000FF && (s->pitch % 4) == 0;
}

}  // namespace

bool SurfacePainter::usable(SDL_Window* window) { return IsXrgb(SDL_GetWindowSurface(window)); }

bool SurfacePainter::resize(int width, int height) {
  width_ = width;
  height_ = height;
  stale_ = true;
  return true;
}

bool SurfacePainter::update(const IndexedSurface& cells, const ColourTable& colours, bool paletteChanged) {
  if (paletteChanged || stale_) return convert(cells, colours, 0, cells.height() - 1);
  if (cells.dirty()) return convert(cells, colours, cells.dirtyTop(), cells.dirtyBottom());
  return false;
}

bool SurfacePainter::convert(const IndexedSurface& cells, const ColourTable& colours, int top, int bottom) {
  // SDL remakes the surface when the window's size changes; ask for it each time.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // Width is checked before it divides. 320 x 200 cells on a 640 x 400 surface give 2 both ways
  // and pass; 640 x 200 gives 2 against 1 and is put off, and staying stale makes the next update
  // retry every row.
  if (!IsXrgb(surface) || cells.width() != width_ || cells.height() != height_ || width_ <= 0 ||
      surface->w % width_ != 0 || surface->w / width_ != surface->h / std::max(1, height_)) {
    // A window caught between two sizes: shown once it is whole again.
    stale_ = true;
    return false;
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, height_ - 1);
  if (top > bottom) return false;
  const int scale = surface->w / width_;
  // In pixels, not bytes; IsXrgb has made sure the division is exact.
  const std::ptrdiff_t pitch = surface->pitch / 4;
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  if (scale == 1) {
    ConvertRows(cells, colours, pixels, pitch, top, bottom);
  } else {
    // A dialog at the UI scale: each cell a scale x scale square.
    scaledRow_.resize(static_cast<std::size_t>(width_));
    for (int y = top; y <= bottom; ++y) {
      const Cell* row = cells.row(y);
      for (int x = 0; x < width_; ++x) scaledRow_[static_cast<std::size_t>(x)] = colours.packed(row[x]);
      std::uint32_t* first = pixels + static_cast<std::ptrdiff_t>(y) * scale * pitch;
      for (int x = 0; x < width_; ++x) std::fill_n(first + x * scale, scale, scaledRow_[static_cast<std::size_t>(x)]);
      // Colours are looked up once per cell; the finished pixel line is then copied to the scale -
      // 1 lines below it.
      for (int k = 1; k < scale; ++k) std::memcpy(first + k * pitch, first, static_cast<std::size_t>(surface->w) * 4);
    }
  }
  // Counts cells, not the enlarged pixels: 10 rows of 320 add 3200 at any scale.
  const auto converted = static_cast<std::uint64_t>(bottom - top + 1) * static_cast<std::uint64_t>(width_);
  counters_.convertedPixels += converted;
  counters_.pixelBytes += converted * sizeof(std::uint32_t);
  // A partial conversion leaves older rows unknown, so only a full one ends staleness.
  if (top == 0 && bottom == height_ - 1) stale_ = false;
  // An empty span (0, -1) must not pull the top to 0. Rows 3..5 followed by 10..12 become 3..12.
  pendingTop_ = pendingTop_ <= pendingBottom_ ? std::min(pendingTop_, top) : top;
  pendingBottom_ = std::max(pendingBottom_, bottom);
  return true;
}

void SurfacePainter::draw() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || height_ <= 0) return;
  const int scale = std::max(1, surface->h / height_);
  if (pendingTop_ <= pendingBottom_) {
    // Only what changed goes to the server.
    const SDL_Rect rows{0, pendingTop_ * scale, surface->w, (pendingBottom_ - pendingTop_ + 1) * scale};
    SDL_UpdateWindowSurfaceRects(window_, &rows, 1);
  } else {
    // Asked to show it again (an exposure, a restacking): all of it.
    SDL_UpdateWindowSurface(window_);
  }
  pendingTop_ = 0;
  pendingBottom_ = -1;
  ++counters_.draws;
}

}  // namespace auralith::platform::sdl
