// Whether the X server offers direct rendering (DRI2 or DRI3). Without it any
// OpenGL on that server draws on the CPU (Xvfb, most VNC servers), and asking
// SDL for an OpenGL window would load the whole software driver, with a
// thread per core, only to find that out.
#pragma once

#include <optional>

namespace auralith::platform::sdl {

// False when the server SDL's x11 driver talks to has neither extension;
// nullopt when SDL is not on X11 here or the server cannot be asked.
std::optional<bool> X11OffersDirectRendering();

}  // namespace auralith::platform::sdl
