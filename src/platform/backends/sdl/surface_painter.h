// The CPU path at its leanest: cells converted straight into the window's own
// surface (SDL's shared-memory image of it), and only the changed rows sent to
// the server. No texture in between, so a palette change costs one pass over
// the pixels and a drawing step a few rows. Used where no renderer could do
// better: when OpenGL draws on the CPU, or not at all.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/backends/sdl/window_painter.h"

namespace auralith::platform::sdl {

class SurfacePainter final : public WindowPainter {
 public:
  // The window's surface must be 32-bit XRGB; `usable` says whether it is.
  static bool usable(SDL_Window* window);

  SurfacePainter(SDL_Window* window, PresentationCounters& counters) : window_(window), counters_(counters) {}

  bool resize(int width, int height) override;
  bool update(const IndexedSurface& cells, const ColourTable& colours, bool paletteChanged) override;
  void draw() override;
  void markStale() override { stale_ = true; }
  std::string name() const override { return "cpu conversion (window surface)"; }
  bool onGpu() const override { return false; }

 private:
  bool convert(const IndexedSurface& cells, const ColourTable& colours, int top, int bottom);

  SDL_Window* window_;
  PresentationCounters& counters_;
  int width_ = 0;
  int height_ = 0;
  bool stale_ = true;
  // Rows converted since the last draw, in cells; none when top > bottom.
  int pendingTop_ = 0;
  int pendingBottom_ = -1;
  std::vector<std::uint32_t> scaledRow_;
};

}  // namespace auralith::platform::sdl
