// What the SDL backend needs to know about a Wayland session, asked before
// SDL's video starts and after.
//
// SDL crashes inside SDL_Init on a compositor without a seat, and a compositor
// without the desktop shell gives windows nobody can see; so when SDL is going
// to use Wayland, the compositor's globals are read first with wayland-client
// on a connection of our own, and what is missing is said in one line.
//
// On Wayland no client places, raises or grabs: the saver asks to be full
// screen instead (each cover full screen on its own output), dialogs are
// fixed-size windows the compositor places, and a window drawn inside another
// is composed into it (see wayland_toplevels.h).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/window_stack.h"

namespace auralith::platform::sdl {

// The globals a compositor offers, by interface name.
struct WaylandGlobals {
  std::vector<std::string> interfaces;
  bool has(const std::string& name) const;
};

// Why the program cannot use a compositor offering `globals`, in one line
// starting "display: ", or empty when it can.
std::string WaylandProblem(const WaylandGlobals& globals, const std::string& socket);

// Whether SDL's video, started now, would use Wayland: asked for by name
// (SDL_VIDEODRIVER), or a Wayland socket and no X display that opens.
bool WaylandWillBeUsed();

// Before SDL_Init: when SDL would start on Wayland, checks that the compositor
// is reachable and offers what the program needs. Throws std::runtime_error
// with a one-line cause when not. With no Wayland in sight it does nothing.
void CheckWaylandBeforeVideo();

// After SDL_Init: whether SDL's video runs on Wayland.
bool OnWayland();

// One line on what the saver and the dialogs do on this compositor, for
// --verbose; empty when not on Wayland.
std::string DescribeWaylandSession();

// Asks for full screen (or leaves it) through SDL; the compositor puts a
// full-screen window on the output SDL names for the window's display.
void FollowFullScreen(SDL_Window* window, bool fullScreen);

// Pins a window's size (minimum = maximum = its size): compositors that tile
// (sway) float a window that cannot be resized, and centre it. SDL clamps a
// new size to the pins, so they move first when the size is to change.
void PinWindowSize(SDL_Window* window, int width, int height);

// Right after a window is shown, before its first picture: says its fixed
// size again, now that the compositor has a toplevel to hear it (full-screen
// windows have none).
void RestateFixedSize(SDL_Window* window);

// Before `window` follows `source` (a view of WaylandToplevels): the saver
// asks for full screen, a dialog has its size pinned to its next size.
void PrepareWaylandWindow(SDL_Window* window, const ScreenWindow& source, const SDL_Rect& primary, int uiScale);

}  // namespace auralith::platform::sdl
