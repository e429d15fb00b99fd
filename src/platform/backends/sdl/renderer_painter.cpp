#include "platform/backends/sdl/renderer_painter.h"

#include <algorithm>
#include <cstdint>

#include "platform/present.h"

namespace auralith::platform::sdl {

// Accelerated without vsync (the 60 Hz pacing is ours), else software.
RendererPainter::RendererPainter(SDL_Window* window, PresentationCounters& counters, bool softwareOnly)
    : window_(window), counters_(counters) {
  for (const Uint32 flags : {Uint32{SDL_RENDERER_ACCELERATED}, Uint32{SDL_RENDERER_SOFTWARE}}) {
    if (softwareOnly && flags == SDL_RENDERER_ACCELERATED) continue;
    renderer_.reset(SDL_CreateRenderer(window_, -1, flags));
    if (!renderer_) continue;
    SDL_RendererInfo info{};
    softwareRenderer_ =
        SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return;
  }
  fail("cannot create a renderer for a window");
}

bool RendererPainter::resize(int width, int height) {
  if (texture_ && width == width_ && height == height_) return true;
  if (createTexture(width, height)) return true;
  // An accelerated renderer may refuse a texture that large; the software one
  // takes any size. A window takes one renderer at a time: drop the old one first.
  if (!softwareRenderer_) {
    texture_.reset();
    renderer_.reset();
    renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE));
    softwareRenderer_ = true;
    if (renderer_ && createTexture(width, height)) return true;
  }
  return false;
}

bool RendererPainter::createTexture(int width, int height) {
  texture_.reset();
  width_ = height_ = 0;
  stale_ = true;
  // XRGB8888 has the layout of the converted pixels (0x00RRGGBB) and no alpha
  // to blend; ARGB8888 with blending off is the same thing by another name.
  SDL_RendererInfo info{};
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      if (info.texture_formats[i] == SDL_PIXELFORMAT_XRGB8888) format = SDL_PIXELFORMAT_XRGB8888;
    }
  }
  texture_.reset(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!texture_) return false;
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  // Each cell a sharp square at the UI scale, never a blur.
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  width_ = width;
  height_ = height;
  return true;
}

bool RendererPainter::update(const IndexedSurface& cells, const ColourTable& colours, bool paletteChanged) {
  if (paletteChanged || stale_) return convert(cells, colours, 0, cells.height() - 1);
  if (cells.dirty()) return convert(cells, colours, cells.dirtyTop(), cells.dirtyBottom());
  return false;
}

bool RendererPainter::convert(const IndexedSurface& cells, const ColourTable& colours, int top, int bottom) {
  // The window stack keeps the cells the size of the rectangle; anything else
  // is a window caught between the two, shown once it is whole again.
  if (!texture_ || cells.width() != width_ || cells.height() != height_) {
    stale_ = true;
    return false;
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, height_ - 1);
  if (top > bottom) return false;
  const SDL_Rect rows{0, top, width_, bottom - top + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), &rows, &pixels, &pitch) != 0) {
    stale_ = true;
    return false;
  }
  const std::ptrdiff_t pitchPixels = pitch / static_cast<int>(sizeof(std::uint32_t));
  // SDL hands out the locked rows inside the texture's whole pixel buffer, so
  // stepping back to row 0 keeps ConvertRows' row numbering.
  std::uint32_t* rowZero = static_cast<std::uint32_t*>(pixels) - top * pitchPixels;
  ConvertRows(cells, colours, rowZero, pitchPixels, top, bottom);
  SDL_UnlockTexture(texture_.get());
  const auto converted = static_cast<std::uint64_t>(bottom - top + 1) * static_cast<std::uint64_t>(width_);
  counters_.convertedPixels += converted;
  counters_.pixelBytes += converted * sizeof(std::uint32_t);
  if (top == 0 && bottom == height_ - 1) stale_ = false;
  return true;
}

void RendererPainter::draw() {
  if (!texture_) return;
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
  ++counters_.draws;
}

std::string RendererPainter::name() const {
  SDL_RendererInfo info{};
  const char* renderer =
      SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name != nullptr ? info.name : "?";
  return std::string("cpu conversion (") + renderer + ")";
}

}  // namespace auralith::platform::sdl
