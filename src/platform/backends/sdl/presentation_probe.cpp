#include "platform/backends/sdl/presentation_probe.h"

#include <SDL.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/backends/sdl/presentation.h"
#include "platform/backends/sdl/sdl_handles.h"
#include "platform/backends/sdl/wayland_session.h"

namespace auralith::platform {

std::string DescribeDisplayPresentation() {
  // A look at the display must not change it: the desktop's saver stays on.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  try {
    sdl::CheckWaylandBeforeVideo();
  } catch (const std::exception& e) {
    return std::string("no display (") + e.what() + ")";
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display (") + SDL_GetError() + ")";
  std::string description;
  try {
    sdl::Presentation presentation(sdl::PresentationModeNamed(std::getenv("AURALITH_PRESENTATION")));
    auto open = [&] {
      return sdl::WindowPtr(SDL_CreateWindow(
          "Auralith", 0, 0, 16, 16, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | presentation.windowFlags()));
    };
    sdl::WindowPtr window = open();
    std::unique_ptr<sdl::WindowPainter> painter = window ? presentation.painterFor(window.get()) : nullptr;
    if (window && !painter) {
      window = open();
      if (window) painter = presentation.painterFor(window.get());
    }
    if (painter) {
      description = painter->name();
      if (!presentation.gpuUnavailable().empty()) description += "; no GPU path: " + presentation.gpuUnavailable();
      const std::string wayland = sdl::DescribeWaylandSession();
      if (!wayland.empty()) description += "; " + wayland;
    } else {
      description = std::string("no window (") + SDL_GetError() + ")";
    }
    painter.reset();
  } catch (const std::exception& e) {
    description = std::string("no presentation (") + e.what() + ")";
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return description;
}

}  // namespace auralith::platform
