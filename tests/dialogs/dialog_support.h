// Shared pieces of the dialog tests: stand-in pictures of the right sizes,
// finding a form of some kind among the shown windows, and writing a window
// as it shows on the screen to a PNG.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dialogs/about_form.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/toolkit/form.h"

namespace auralith::testing {

// Background: no two cells of a 128-wide row or column alike within 16, so a
// tile repeated from the wrong place shows. Logo and icon: plain blocks.
inline dialogs::AboutPictures StandInAboutPictures() {
  dialogs::AboutPictures p;
  p.background = platform::Picture(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) p.background.put(x, y, platform::FixedColour((x + 3 * y) % 16));
  p.logo = platform::Picture(260, 126);
  p.logo.fill(platform::FixedColour(1));
  p.icon = platform::Picture(32, 32);
  p.icon.fill(platform::FixedColour(14));
  p.icon.put(0, 0, platform::kTransparent);
  return p;
}

// The topmost form of type T among the windows on the display, shown or not.
template <typename T>
T* FindForm(platform::Platform& platform, bool visibleOnly = false) {
  const auto& windows = platform.display().windows().bottomToTop();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (visibleOnly && !(*it)->visible) continue;
    if (auto* f = dynamic_cast<T*>(static_cast<platform::Form*>((*it)->owner))) return f;
  }
  return nullptr;
}

// Where pictures for the documentation go: $AURALITH_SCREENSHOT_DIR when set,
// else the temporary folder.
inline std::filesystem::path ScreenshotPath(const std::string& name) {
  const char* dir = std::getenv("AURALITH_SCREENSHOT_DIR");
  const std::filesystem::path base =
      dir != nullptr && dir[0] != '\0' ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  return base / name;
}

// Composes the screen and writes the part `window` covers, plus `margin`
// pixels of the screen around it.
inline bool WriteWindowPng(platform::Platform& platform, platform::Form& window, const std::filesystem::path& path,
                           int margin = 0) {
  platform::Display& display = platform.display();
  window.compose();
  const platform::IndexedSurface& screen = display.windows().compose(display.screen());
  const platform::PixelRect r = window.pixelRect();
  const int x0 = std::max(0, r.x - margin), y0 = std::max(0, r.y - margin);
  const int x1 = std::min(screen.width(), r.x + r.width + margin),
            y1 = std::min(screen.height(), r.y + r.height + margin);
  platform::IndexedSurface crop(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) crop.put(x - x0, y - y0, screen.at(x, y));
  return platform::HeadlessBackend::WritePng(path, crop, display.colours());
}

}  // namespace auralith::testing
