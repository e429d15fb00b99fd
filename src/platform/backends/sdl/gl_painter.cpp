#include "platform/backends/sdl/gl_painter.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace auralith::platform::sdl {

// Cells go up as their two bytes, low byte first, which is how they lie in
// memory here; the shader reads them back in that order.
static_assert(std::endian::native == std::endian::little, "cell textures assume little-endian cells");
static_assert(sizeof(Cell) == 2, "a cell is two bytes of texture");

GlPainter::GlPainter(SDL_Window* window, GlPresenter& presenter, PresentationCounters& counters)
    : window_(window), presenter_(presenter), counters_(counters) {}

GlPainter::~GlPainter() {
  if (texture_ != 0 && presenter_.makeCurrent(window_)) presenter_.gl().DeleteTextures(1, &texture_);
}

bool GlPainter::resize(int width, int height) {
  if (texture_ != 0 && width == width_ && height == height_) return true;
  if (width > presenter_.maxTextureSize() || height > presenter_.maxTextureSize()) return false;
  if (!presenter_.makeCurrent(window_)) return false;
  const GlApi& gl = presenter_.gl();
  while (gl.GetError() != GL_NO_ERROR) {
  }
  if (texture_ == 0) gl.GenTextures(1, &texture_);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, texture_);
  // One texel per cell, every cell a sharp square however far it is stretched.
  gl.useExactTexels();
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                nullptr);
  if (gl.GetError() != GL_NO_ERROR) {
    gl.DeleteTextures(1, &texture_);
    texture_ = 0;
    width_ = height_ = 0;
    return false;
  }
  width_ = width;
  height_ = height;
  stale_ = true;
  return true;
}

bool GlPainter::update(const IndexedSurface& cells, const ColourTable& colours, bool /*paletteChanged*/) {
  // The window stack keeps the cells the size of the rectangle; anything else
  // is a window caught between the two, shown once it is whole again.
  if (texture_ == 0 || cells.width() != width_ || cells.height() != height_) {
    stale_ = true;
    return false;
  }
  if (!presenter_.makeCurrent(window_)) {
    stale_ = true;
    return false;
  }
  // Whether the palette changed is the colour table's to say; the flag from
  // the display only matters to the CPU path, which must convert again.
  presenter_.syncPalette(colours);
  bool changed = presenter_.paletteSerial() != drawnPalette_;
  if (stale_) {
    upload(cells, 0, height_ - 1);
    stale_ = false;
    changed = true;
  } else if (cells.dirty()) {
    upload(cells, std::max(cells.dirtyTop(), 0), std::min(cells.dirtyBottom(), height_ - 1));
    changed = true;
  }
  return changed;
}

void GlPainter::upload(const IndexedSurface& cells, int top, int bottom) {
  if (top > bottom) return;
  const GlApi& gl = presenter_.gl();
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, texture_);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 2);
  const int rows = bottom - top + 1;
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, top, width_, rows, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, cells.row(top));
  counters_.cellBytes += static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(width_) * sizeof(Cell);
}

void GlPainter::draw() {
  if (texture_ == 0 || !presenter_.makeCurrent(window_)) return;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  presenter_.drawCells(texture_, width, height);
  SDL_GL_SwapWindow(window_);
  drawnPalette_ = presenter_.paletteSerial();
  ++counters_.draws;
}

std::string GlPainter::name() const { return "gpu palette look-up (" + presenter_.description() + ")"; }

}  // namespace auralith::platform::sdl
