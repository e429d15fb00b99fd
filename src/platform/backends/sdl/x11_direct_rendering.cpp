/*
 * Asks the X server for the two extensions by name, over a brief connection of its own that is
 * closed before returning.
 */
#include "platform/backends/sdl/x11_direct_rendering.h"

#include <SDL.h>

#include <cstring>

#if defined(AURALITH_SDL_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace auralith::platform::sdl {

std::optional<bool> X11OffersDirectRendering() {
#if defined(AURALITH_SDL_HAVE_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL names no driver until its video subsystem is initialised, so an earlier call gets nullopt.
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return std::nullopt;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  int opcode = 0, event = 0, error = 0;
  // DRI2 is queried only when DRI3 is absent.
  const bool direct = XQueryExtension(display, "DRI3", &opcode, &event, &error) != 0 ||
                      XQueryExtension(display, "DRI2", &opcode, &event, &error) != 0;
  XCloseDisplay(display);
  return direct;
#else
  return std::nullopt;
#endif
}

}  // namespace auralith::platform::sdl
