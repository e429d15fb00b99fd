// The CPU path: an SDL renderer (accelerated without vsync, else software)
// and a streaming texture that keeps the cells as converted pixels, so a
// present converts only the rows that changed, and a redraw after an exposure
// or a restacking converts nothing.
#pragma once

#include <SDL.h>

#include "platform/backends/sdl/sdl_handles.h"
#include "platform/backends/sdl/window_painter.h"

namespace auralith::platform::sdl {

class RendererPainter final : public WindowPainter {
 public:
  // `softwareOnly` skips the accelerated renderers: on a display whose OpenGL
  // draws on the CPU they cost more than they save.
  RendererPainter(SDL_Window* window, PresentationCounters& counters, bool softwareOnly);

  bool resize(int width, int height) override;
  bool update(const IndexedSurface& cells, const ColourTable& colours, bool paletteChanged) override;
  void draw() override;
  void markStale() override { stale_ = true; }
  std::string name() const override;
  bool onGpu() const override { return false; }

 private:
  bool createTexture(int width, int height);
  bool convert(const IndexedSurface& cells, const ColourTable& colours, int top, int bottom);

  SDL_Window* window_;
  PresentationCounters& counters_;
  RendererPtr renderer_;
  bool softwareRenderer_ = false;
  TexturePtr texture_;
  int width_ = 0;
  int height_ = 0;
  bool stale_ = true;
};

}  // namespace auralith::platform::sdl
