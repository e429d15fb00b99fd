// How one shown window turns its cells into what the desktop shows. Two ways:
//  - the GPU path keeps the cells themselves in a texture and looks every
//    pixel up in the palette in a shader, so a palette change sends the
//    palette (1 KB) and nothing else;
//  - the CPU path converts cells to pixels into a renderer's texture.
// Either one works only on what changed since the last present.
#pragma once

#include <cstdint>
#include <string>

#include "platform/colour_table.h"
#include "platform/surface.h"

namespace auralith::platform::sdl {

// What presentation has cost since the backend opened, for tests and
// benchmarks: bytes handed to the driver and pixels converted on the CPU.
struct PresentationCounters {
  std::uint64_t paletteBytes = 0;  // palette uploads (GPU path)
  std::uint64_t cellBytes = 0;     // cell rows uploaded (GPU path)
  std::uint64_t pixelBytes = 0;    // converted pixel rows handed to a renderer (CPU path)
  std::uint64_t convertedPixels = 0;
  std::uint64_t draws = 0;           // pictures put on the screen
  std::uint64_t tilesSent = 0;       // tiles converted and sent (CPU window-surface path)
  std::uint64_t rectanglesSent = 0;  // update rectangles those tiles went out in
  std::uint64_t uploadedBytes() const { return paletteBytes + cellBytes + pixelBytes; }
};

class WindowPainter {
 public:
  virtual ~WindowPainter() = default;

  // Holds cells of this size from now on (their contents then count as stale).
  // False when this painter cannot take a picture that large.
  virtual bool resize(int width, int height) = 0;
  // Catches up with `cells` and `colours`: every row when the painter is
  // stale, else the dirty rows, plus whatever a palette change needs. Returns
  // whether the picture it would draw changed.
  virtual bool update(const IndexedSurface& cells, const ColourTable& colours, bool paletteChanged) = 0;
  // Puts the picture on the window.
  virtual void draw() = 0;
  // The next update takes every row (the driver lost what it held, or rows
  // were drawn that were never seen).
  virtual void markStale() = 0;
  // "gpu palette look-up (<GL renderer>)" or "cpu conversion (<SDL renderer>)".
  virtual std::string name() const = 0;
  virtual bool onGpu() const = 0;
};

}  // namespace auralith::platform::sdl
