#include "sdl/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace auralith::testing {

ScreenImage GrabScreen(const std::string& display) {
  ScreenImage image;
  ::Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return image;
  const Window root = DefaultRootWindow(x);
  XWindowAttributes attributes{};
  XGetWindowAttributes(x, root, &attributes);
  XImage* grabbed = XGetImage(x, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (grabbed != nullptr) {
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
      for (int x0 = 0; x0 < image.width; ++x0) {
        const unsigned long v = XGetPixel(grabbed, x0, y);
        // Row by row: on a screen 640 wide, pixel (5, 2) goes to 2 * 640 + 5 = 1285, the index
        // at() computes.
        image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x0)] = static_cast<std::uint32_t>(v & 0xFFFFFF);
      }
    }
    XDestroyImage(grabbed);
  }
  XCloseDisplay(x);
  return image;
}

int CountMetalPixels(const ScreenImage& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = img.at(x, y);
      const std::uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      n += p != 0 && r >= g && g >= b;
    }
  }
  return n;
}

}  // namespace auralith::testing
