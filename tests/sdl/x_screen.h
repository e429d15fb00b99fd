// What an X server shows, read back through a connection of our own: the test's
// independent view of the SDL backend's windows. Kept apart from the tests
// because Xlib's macros (None, Bool, ...) clash with other headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace auralith::testing {

struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The root window's pixels on `display`; empty when it cannot be read.
ScreenImage GrabScreen(const std::string& display);

// Pixels in the metals' colours in columns x0..x1-1 of rows y0..y1-1: silver,
// gold and copper all have red >= green >= blue, and black is left out.
int CountMetalPixels(const ScreenImage& img, int x0, int y0, int x1, int y1);
inline int CountMetalPixels(const ScreenImage& img) { return CountMetalPixels(img, 0, 0, img.width, img.height); }

}  // namespace auralith::testing
