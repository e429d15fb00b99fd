#include "platform/backends/sdl/presentation.h"

#include <cstring>
#include <stdexcept>

#include "platform/backends/sdl/gl_painter.h"
#include "platform/backends/sdl/renderer_painter.h"
#include "platform/backends/sdl/surface_painter.h"
#include "platform/backends/sdl/wayland_session.h"
#include "platform/backends/sdl/x11_direct_rendering.h"

namespace auralith::platform::sdl {

PresentationMode PresentationModeNamed(const char* name) {
  if (name == nullptr) return PresentationMode::Automatic;
  if (std::strcmp(name, "cpu") == 0) return PresentationMode::Cpu;
  if (std::strcmp(name, "gpu") == 0) return PresentationMode::Gpu;
  return PresentationMode::Automatic;
}

Presentation::Presentation(PresentationMode mode) : mode_(mode) {
  if (mode_ == PresentationMode::Cpu) return;
  if (mode_ == PresentationMode::Automatic && X11OffersDirectRendering() == false) {
    why_ = "the X server offers no direct rendering, so OpenGL would draw on the CPU";
    preferCpuRendering();
    return;
  }
  // Every window gets the same pixel format, so one context serves them all;
  // the look-up draws one flat quad and needs no depth or stencil.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

void Presentation::preferCpuRendering() {
  softwareGl_ = true;
  gpuFailed_ = true;
  // SDL would otherwise put even its software renderer's window surface
  // through that same OpenGL. Wayland has no other way to a window surface:
  // there the hint would leave none.
  if (!OnWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

Uint32 Presentation::windowFlags() const {
  return mode_ != PresentationMode::Cpu && !gpuFailed_ ? Uint32{SDL_WINDOW_OPENGL} : Uint32{0};
}

std::unique_ptr<WindowPainter> Presentation::painterFor(SDL_Window* window) {
  // The flags the window was asked with: SDL on Wayland adds OpenGL to every window.
  if ((windowFlags() & SDL_WINDOW_OPENGL) == 0) return cpuPainterFor(window);
  if (!gl_) {
    gl_ = GlPresenter::create(window, counters_, why_);
    if (gl_ && gl_->softwareRasterizer() && mode_ == PresentationMode::Automatic) {
      why_ = "OpenGL draws on the CPU here (" + gl_->description() + ")";
      gl_.reset();
      preferCpuRendering();
    }
    if (!gl_) {
      if (mode_ == PresentationMode::Gpu) throw std::runtime_error("display: " + why_);
      gpuFailed_ = true;
      return nullptr;
    }
  }
  if (!gl_->makeCurrent(window)) {
    why_ = std::string("the OpenGL context does not take another window: ") + SDL_GetError();
    if (mode_ == PresentationMode::Gpu) throw std::runtime_error("display: " + why_);
    return cpuPainterFor(window);
  }
  return std::make_unique<GlPainter>(window, *gl_, counters_);
}

std::unique_ptr<WindowPainter> Presentation::cpuPainterFor(SDL_Window* window) {
  // Without a GPU worth the name, our own conversion into the window's surface
  // is the cheapest way there is.
  if (softwareGl_ && SurfacePainter::usable(window)) return std::make_unique<SurfacePainter>(window, counters_);
  return std::make_unique<RendererPainter>(window, counters_, softwareGl_);
}

}  // namespace auralith::platform::sdl
