// One of the program's top-level windows as an SDL window of its own: a
// borderless window (our forms draw their own frame and title bar) and the
// painter that shows its cells, on the GPU or the CPU path.
//
// A window that is not at native resolution is shown at the UI scale: the
// painter keeps one texel per cell and stretches it with nearest filtering,
// so every cell becomes a scale x scale square.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/backends/sdl/presentation.h"
#include "platform/backends/sdl/sdl_handles.h"
#include "platform/backends/sdl/window_painter.h"
#include "platform/colour_table.h"
#include "platform/window_stack.h"

namespace auralith::platform::sdl {

class ShownWindow {
 public:
  // A hidden window for `source` as it is now. `primary` is the primary
  // display's place on the desktop: the stack's (0, 0) is its top-left corner.
  ShownWindow(const ScreenWindow& source, const SDL_Rect& primary, int uiScale, Presentation& presentation);
  ~ShownWindow();
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

  // The window this one shows. Only ever compared: it may be gone by now.
  const ScreenWindow* source() const { return source_; }
  SDL_Window* window() const { return window_.get(); }
  Uint32 id() const { return id_; }
  bool shown() const { return shown_; }
  // A native window covering the whole primary display: the saver.
  bool fullScreen() const;
  const PixelRect& rect() const { return rect_; }

  // Catches up with `source` (the window given at construction): geometry and
  // visibility when its layoutChanged is set, the title, and the rows that
  // changed (all of them when `paletteChanged` on the CPU path, after a layout
  // change, or when the painter is new). Draws when anything it shows changed.
  // Returns whether it was shown, hidden, moved or resized, so the stacking
  // needs renewing.
  bool follow(const ScreenWindow& source, const ColourTable& colours, bool paletteChanged);
  // Puts the picture on the window again.
  void draw();
  // Someone else destroyed the SDL window's native window: a new one takes its
  // place, shown as before, and gets every row at the next follow.
  void remake();
  // The painter no longer holds the cells (the driver lost them): take every row next time.
  void markStale() { painter_->markStale(); }

  // A point in the window's own pixels, in the stack's coordinates.
  int stackX(int localX) const { return rect_.x + floorDiv(localX, scale_); }
  int stackY(int localY) const { return rect_.y + floorDiv(localY, scale_); }

  // How this window is painted, e.g. "gpu palette look-up (llvmpipe ...)".
  std::string rendererName() const { return painter_->name(); }
  bool onGpu() const { return painter_->onGpu(); }

 private:
  static int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
  int scaleFor(const ScreenWindow& w) const { return w.nativeResolution ? 1 : uiScale_; }
  void createWindow(const char* title);
  void fitPainter(int width, int height);
  void place(const ScreenWindow& source);

  const ScreenWindow* source_;
  SDL_Rect primary_;
  int uiScale_;
  Presentation& presentation_;
  WindowPtr window_;
  Uint32 id_ = 0;
  std::unique_ptr<WindowPainter> painter_;
  // What SDL shows now.
  PixelRect rect_;
  int scale_ = 1;
  bool native_ = false;
  bool shown_ = false;
  std::string title_;
};

}  // namespace auralith::platform::sdl
