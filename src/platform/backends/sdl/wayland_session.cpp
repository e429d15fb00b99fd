#include "platform/backends/sdl/wayland_session.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#if defined(AURALITH_SDL_HAVE_WAYLAND)
#include <wayland-client.h>
#endif
#if defined(AURALITH_SDL_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace auralith::platform::sdl {

namespace {

bool nonEmpty(const char* s) { return s != nullptr && *s != '\0'; }

// The first driver SDL_VIDEODRIVER names (it may be a comma-separated list).
std::string firstRequestedDriver() {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!nonEmpty(hint)) hint = std::getenv("SDL_VIDEODRIVER");
  if (!nonEmpty(hint)) return {};
  const std::string list = hint;
  return list.substr(0, list.find(','));
}

std::string socketName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return nonEmpty(name) ? name : "wayland-0";
}

// SDL tries X11 before Wayland: with an X display that opens, X11 it is.
bool x11DisplayOpens() {
  const char* display = std::getenv("DISPLAY");
  if (!nonEmpty(display)) return false;
#if defined(AURALITH_SDL_HAVE_X11)
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) return false;
  XCloseDisplay(x);
#endif
  return true;
}

#if defined(AURALITH_SDL_HAVE_WAYLAND)
void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  static_cast<WaylandGlobals*>(data)->interfaces.emplace_back(interface);
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};
#endif

// The compositor's globals over a connection of our own; false when it cannot
// be reached. `why` gets the cause.
bool readGlobals(WaylandGlobals& globals, std::string& why) {
#if defined(AURALITH_SDL_HAVE_WAYLAND)
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    why = std::strerror(errno);
    return false;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  const bool read = wl_display_roundtrip(display) >= 0;
  if (!read) why = std::strerror(wl_display_get_error(display));
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return read;
#else
  (void)globals;
  why = "this build has no Wayland client library";
  return false;
#endif
}

}  // namespace

bool WaylandGlobals::has(const std::string& name) const {
  return std::find(interfaces.begin(), interfaces.end(), name) != interfaces.end();
}

std::string WaylandProblem(const WaylandGlobals& globals, const std::string& socket) {
  // What SDL's Wayland driver cannot start or show a window without.
  static const struct {
    const char* name;
    const char* role;
  } kNeeded[] = {
      {"wl_compositor", "surfaces"},
      {"wl_shm", "shared-memory buffers"},
      {"xdg_wm_base", "the desktop shell, for windows"},
      {"wl_seat", "a seat, for keyboard and pointer"},
  };
  std::string missing;
  for (const auto& need : kNeeded) {
    if (globals.has(need.name)) continue;
    missing += missing.empty() ? "" : ", ";
    missing += std::string(need.name) + " (" + need.role + ")";
  }
  if (missing.empty()) return {};
  return "display: the Wayland compositor on " + socket + " offers no " + missing + ", which auralith needs";
}

bool WaylandWillBeUsed() {
  const std::string requested = firstRequestedDriver();
  if (!requested.empty()) return requested == "wayland";
  if (!nonEmpty(std::getenv("WAYLAND_DISPLAY"))) return false;
  return !x11DisplayOpens();
}

void CheckWaylandBeforeVideo() {
  if (!WaylandWillBeUsed()) return;
  WaylandGlobals globals;
  std::string why;
  if (!readGlobals(globals, why)) {
    // SDL would go on to its other drivers; only a request by name fails here.
    if (firstRequestedDriver() != "wayland") return;
    throw std::runtime_error("display: cannot reach the Wayland compositor on " + socketName() + ": " + why);
  }
  const std::string problem = WaylandProblem(globals, socketName());
  if (!problem.empty()) throw std::runtime_error(problem);
}

bool OnWayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

std::string DescribeWaylandSession() {
  if (!OnWayland()) return {};
  WaylandGlobals globals;
  std::string why;
  readGlobals(globals, why);
  const int outputs = std::max(1, SDL_GetNumVideoDisplays());
  std::string line = "on Wayland (" + socketName() + "): the saver asks for full screen on " +
                     (outputs == 1 ? std::string("the one output")
                                   : "the first of " + std::to_string(outputs) + " outputs, the others black") +
                     ", ";
  line += globals.has("zwp_idle_inhibit_manager_v1") ? "keeps the compositor from idling (idle-inhibit)"
                                                     : "cannot keep the compositor from idling (no idle-inhibit)";
  line += globals.has("zwp_keyboard_shortcuts_inhibit_manager_v1")
              ? ", asks for every key while it runs (keyboard-shortcuts-inhibit)"
              : ", cannot keep keys from the compositor's bindings (no keyboard-shortcuts-inhibit)";
  line +=
      "; the compositor stacks the windows: the prompt draws inside the saver, each dialog is one "
      "fixed-size window the compositor places, its own dialogs drawn inside it";
  return line;
}

void FollowFullScreen(SDL_Window* window, bool fullScreen) {
  const bool now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (now != fullScreen) SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void PinWindowSize(SDL_Window* window, int width, int height) {
  if (width <= 0 || height <= 0) return;
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  SDL_GetWindowMinimumSize(window, &minW, &minH);
  SDL_GetWindowMaximumSize(window, &maxW, &maxH);
  if (minW == width && minH == height && maxW == width && maxH == height) return;
  // SDL refuses a minimum above the maximum: widen the room first.
  SDL_SetWindowMaximumSize(window, std::max(width, maxW > 0 ? maxW : width),
                           std::max(height, maxH > 0 ? maxH : height));
  SDL_SetWindowMinimumSize(window, width, height);
  SDL_SetWindowMaximumSize(window, width, height);
}

void RestateFixedSize(SDL_Window* window) {
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width <= 0 || height <= 0) return;
  SDL_SetWindowMaximumSize(window, width, height);
  SDL_SetWindowMinimumSize(window, width, height);
}

void PrepareWaylandWindow(SDL_Window* window, const ScreenWindow& source, const SDL_Rect& primary, int uiScale) {
  const bool fullScreen = source.nativeResolution && source.rect == PixelRect{0, 0, primary.w, primary.h};
  FollowFullScreen(window, fullScreen);
  if (fullScreen) return;
  const int scale = source.nativeResolution ? 1 : std::max(1, uiScale);
  PinWindowSize(window, source.rect.width * scale, source.rect.height * scale);
}

}  // namespace auralith::platform::sdl
