// The GPU path's shared half: one OpenGL context for every window of the
// program, the look-up shader, and the colour texture (the 256 palette
// entries followed by the 16 fixed colours, straight from the colour table).
// Sharing the context means a palette change is uploaded once, however many
// windows show it.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/sdl/gl_api.h"
#include "platform/backends/sdl/window_painter.h"
#include "platform/colour_table.h"

namespace auralith::platform::sdl {

class GlPresenter {
 public:
  // Makes the context on `window`, which was created with SDL_WINDOW_OPENGL.
  // Null, with the cause in `why`, when the driver lacks what the look-up needs.
  static std::unique_ptr<GlPresenter> create(SDL_Window* window, PresentationCounters& counters, std::string& why);
  ~GlPresenter();
  GlPresenter(const GlPresenter&) = delete;
  GlPresenter& operator=(const GlPresenter&) = delete;

  // Points the context at `window` (any window made with SDL_WINDOW_OPENGL).
  bool makeCurrent(SDL_Window* window) const;
  const GlApi& gl() const { return gl_; }
  int maxTextureSize() const { return maxTextureSize_; }

  // Uploads the palette when the colour table changed since the last upload.
  void syncPalette(const ColourTable& colours);
  // Identifies the palette as last uploaded, so each window can tell whether
  // its picture changed with it.
  std::uint64_t paletteSerial() const { return paletteSerial_; }

  // Fills the current window's drawable with `cellsTexture` looked up through the palette.
  void drawCells(GLuint cellsTexture, int drawableWidth, int drawableHeight) const;

  // The driver's renderer and version, as it names them.
  const std::string& description() const { return description_; }
  // Whether the driver draws on the CPU (llvmpipe and its kin): then the
  // look-up costs more CPU than converting the pixels ourselves.
  bool softwareRasterizer() const { return softwareRasterizer_; }

 private:
  GlPresenter(SDL_GLContext context, PresentationCounters& counters);
  bool build(std::string& why);

  SDL_GLContext context_;
  PresentationCounters& counters_;
  GlApi gl_;
  GLuint program_ = 0;
  GLuint colourTexture_ = 0;
  int maxTextureSize_ = 0;
  std::uint64_t uploadedVersion_ = 0;
  bool uploaded_ = false;
  std::uint64_t paletteSerial_ = 0;
  std::string description_;
  bool softwareRasterizer_ = false;
};

}  // namespace auralith::platform::sdl
