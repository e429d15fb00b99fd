// Owning handles for SDL objects and the backend's one way of reporting an SDL
// failure. Internal to the SDL backend; nothing outside it includes SDL.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace auralith::platform::sdl {

// Throws std::runtime_error "display: <what>: <SDL's reason>" on one line.
[[noreturn]] inline void fail(const std::string& what) {
  throw std::runtime_error("display: " + what + ": " + SDL_GetError());
}

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;

}  // namespace auralith::platform::sdl
