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

bool SurfacePainter::update(const IndexedSurface& cells, const ColourTable& colours, bool) {
  // The palette is compared with what this window last showed, not with the
  // caller's idea of it: the entries that changed since are what counts.
  return convert(cells, colours);
}

bool SurfacePainter::convert(const IndexedSurface& cells, const ColourTable& colours) {
  // SDL remakes the surface when the window's size changes; ask for it each time.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!IsXrgb(surface) || cells.width() != width_ || cells.height() != height_ || width_ <= 0 ||
      surface->w % width_ != 0 || surface->w / width_ != surface->h / std::max(1, height_)) {
    // A window caught between two sizes: shown once it is whole again.
    stale_ = true;
    return false;
  }
  const EntrySet changed = stale_ ? EntrySet{} : colours.changedSince(shownVersion_);
  plan_.build(cells, changed, stale_);
  shownVersion_ = colours.version();
  if (plan_.empty()) return false;
  const int scale = surface->w / width_;
  const std::ptrdiff_t pitch = surface->pitch / 4;
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  if (scale == 1) {
    ConvertTiles(cells, colours, pixels, pitch, plan_);
    if (!pendingAll_) {
      for (const CellRect& r : plan_.rectangles(kMostUpdateRectangles)) {
        pending_.push_back(SDL_Rect{r.x, r.y, r.width, r.height});
      }
      if (static_cast<int>(pending_.size()) > kMostUpdateRectangles) pendingAll_ = true;
    }
    counters_.convertedPixels += static_cast<std::uint64_t>(plan_.pixels());
    counters_.pixelBytes += static_cast<std::uint64_t>(plan_.pixels()) * sizeof(std::uint32_t);
  } else {
    // A dialog at the UI scale: each cell a scale x scale square, the rows
    // the tiles span.
    const int top = plan_.topRow(), bottom = plan_.bottomRow();
    scaledRow_.resize(static_cast<std::size_t>(width_));
    for (int y = top; y <= bottom; ++y) {
      const Cell* row = cells.row(y);
      for (int x = 0; x < width_; ++x) scaledRow_[static_cast<std::size_t>(x)] = colours.packed(row[x]);
      std::uint32_t* first = pixels + static_cast<std::ptrdiff_t>(y) * scale * pitch;
      for (int x = 0; x < width_; ++x)
        std::fill_n(first + static_cast<std::ptrdiff_t>(x) * scale, scale,
                    scaledRow_[static_cast<std::size_t>(x)]);
      for (int k = 1; k < scale; ++k)
        std::memcpy(first + static_cast<std::ptrdiff_t>(k) * pitch, first,
                    static_cast<std::size_t>(surface->w) * 4);
    }
    pending_.push_back(SDL_Rect{0, top * scale, surface->w, (bottom - top + 1) * scale});
    const auto converted = static_cast<std::uint64_t>(bottom - top + 1) * static_cast<std::uint64_t>(width_);
    counters_.convertedPixels += converted;
    counters_.pixelBytes += converted * sizeof(std::uint32_t);
  }
  counters_.tilesSent += static_cast<std::uint64_t>(plan_.count());
  stale_ = false;
  return true;
}

void SurfacePainter::draw() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || height_ <= 0) return;
  if (!pending_.empty() && !pendingAll_) {
    // Only what changed goes to the server.
    SDL_UpdateWindowSurfaceRects(window_, pending_.data(), static_cast<int>(pending_.size()));
    counters_.rectanglesSent += pending_.size();
  } else {
    // Asked to show it again (an exposure, a restacking), or too much changed
    // to name: all of it.
    SDL_UpdateWindowSurface(window_);
    ++counters_.rectanglesSent;
  }
  pending_.clear();
  pendingAll_ = false;
  ++counters_.draws;
}

}  // namespace auralith::platform::sdl
