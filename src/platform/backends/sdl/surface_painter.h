// The CPU path at its leanest: cells converted straight into the window's own
// surface (SDL's shared-memory image of it), and only the changed tiles sent
// to the server: those drawn since the last present and those holding a
// palette entry whose colour changed. No texture in between, so a palette
// change costs one pass over the cells that show it and a drawing step the
// tiles it touched. Used where no renderer could do
// better: when OpenGL draws on the CPU, or not at all.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/backends/sdl/window_painter.h"
#include "platform/present.h"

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
  bool convert(const IndexedSurface& cells, const ColourTable& colours);

  SDL_Window* window_;
  PresentationCounters& counters_;
  int width_ = 0;
  int height_ = 0;
  bool stale_ = true;
  // The palette as last converted (meaningless while stale_).
  std::uint64_t shownVersion_ = 0;
  TilePlan plan_;
  // Window pixels converted since the last draw, to send.
  std::vector<SDL_Rect> pending_;
  bool pendingAll_ = false;
  std::vector<std::uint32_t> scaledRow_;
};

}  // namespace auralith::platform::sdl
