// Which path shows the windows, chosen once: the GPU palette look-up when an
// OpenGL context with what it needs can be made on the first window and the
// driver draws on a GPU, else the CPU conversion. Every window after that
// follows the same choice. OpenGL that rasterizes on the CPU (llvmpipe, as
// under Xvfb) loses to our own conversion, so it counts as no OpenGL, and
// the CPU path then keeps away from SDL's accelerated renderers too.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/backends/sdl/gl_presenter.h"
#include "platform/backends/sdl/window_painter.h"

namespace auralith::platform::sdl {

enum class PresentationMode {
  Automatic,  // GPU when it can be had, else CPU
  Cpu,        // never try OpenGL
  Gpu,        // OpenGL or fail with its cause
};

// "cpu", "gpu" or anything else (automatic), as AURALITH_PRESENTATION gives it.
PresentationMode PresentationModeNamed(const char* name);

class Presentation {
 public:
  // After SDL's video is up and before any window is made.
  explicit Presentation(PresentationMode mode);
  Presentation(const Presentation&) = delete;
  Presentation& operator=(const Presentation&) = delete;

  // The flags a new window is made with: SDL_WINDOW_OPENGL while the GPU path
  // is still possible.
  Uint32 windowFlags() const;
  // The painter for a window made with windowFlags(). Null when the GPU path
  // has just turned out impossible: remake the window with windowFlags() and
  // ask again. Throws when the GPU path was required and cannot be had.
  std::unique_ptr<WindowPainter> painterFor(SDL_Window* window);
  // The CPU path for a window the GPU path cannot take (larger than its
  // largest texture).
  std::unique_ptr<WindowPainter> cpuPainterFor(SDL_Window* window);

  PresentationCounters& counters() { return counters_; }
  const PresentationCounters& counters() const { return counters_; }
  // Why the GPU path is not in use; empty while it is (or was never tried).
  const std::string& gpuUnavailable() const { return why_; }

 private:
  // No GPU worth using: our own conversion, kept away from OpenGL altogether.
  void preferCpuRendering();

  PresentationMode mode_;
  bool gpuFailed_ = false;
  bool softwareGl_ = false;
  std::string why_;
  PresentationCounters counters_;
  // The shared context. Its painters live in the backend's shown windows,
  // which the backend lets go before it lets this go.
  std::unique_ptr<GlPresenter> gl_;
};

}  // namespace auralith::platform::sdl
