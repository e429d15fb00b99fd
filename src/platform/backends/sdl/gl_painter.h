// The GPU path for one window: its cells as a two-byte-per-cell texture in the
// shared context, updated only in the rows that changed. The look-up through
// the palette happens in the shader, so a palette-only present uploads the
// palette and draws, with no per-pixel work on the CPU.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/backends/sdl/gl_presenter.h"
#include "platform/backends/sdl/window_painter.h"

namespace auralith::platform::sdl {

class GlPainter final : public WindowPainter {
 public:
  GlPainter(SDL_Window* window, GlPresenter& presenter, PresentationCounters& counters);
  ~GlPainter() override;
  GlPainter(const GlPainter&) = delete;
  GlPainter& operator=(const GlPainter&) = delete;

  bool resize(int width, int height) override;
  bool update(const IndexedSurface& cells, const ColourTable& colours, bool paletteChanged) override;
  void draw() override;
  void markStale() override { stale_ = true; }
  std::string name() const override;
  bool onGpu() const override { return true; }

 private:
  void upload(const IndexedSurface& cells, int top, int bottom);

  SDL_Window* window_;
  GlPresenter& presenter_;
  PresentationCounters& counters_;
  GLuint texture_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool stale_ = true;
  // The palette upload the picture was last drawn with.
  std::uint64_t drawnPalette_ = 0;
};

}  // namespace auralith::platform::sdl
