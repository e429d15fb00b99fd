#include "platform/backends/sdl/input_focus.h"

namespace auralith::platform::sdl {

void InputFocus::request(const ScreenWindow* window) {
  if (window == nullptr) return;
  wanted_ = window;
  due_ = true;
}

void InputFocus::follow(const std::vector<std::unique_ptr<ShownWindow>>& shown, bool stackingChanged) {
  if (stackingChanged) due_ = true;
  if (!due_ || wanted_ == nullptr) return;
  for (const auto& w : shown) {
    if (w->source() != wanted_ || !w->shown()) continue;
    // Mapped by now (SDL waits for the map), so the server takes the focus.
    SDL_SetWindowInputFocus(w->window());
    due_ = false;
    return;
  }
}

void InputFocus::clicked(SDL_Window* window) {
  if (window != nullptr && SDL_GetKeyboardFocus() != window) SDL_SetWindowInputFocus(window);
}

}  // namespace auralith::platform::sdl
