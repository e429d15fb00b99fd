// A window's picture on Windows: a 32-bit top-down DIB section in a memory DC,
// filled by the shared conversion (rows of 0x00RRGGBB, which is what a 32-bit
// DIB holds) and blitted to the window a band of rows at a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/colour_table.h"
#include "platform/surface.h"

namespace auralith::platform::win32 {

class DibCanvas {
 public:
  DibCanvas() = default;
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  // Cells of width x height, each shown as scale x scale pixels. Every row is
  // converted at the next update. False when the bitmap cannot be made.
  bool resize(int width, int height, int scale);
  // Converts what changed (every row when the palette changed or the canvas
  // is new) and returns whether anything was.
  bool update(const IndexedSurface& cells, const ColourTable& colours, bool paletteChanged);
  // Blits the rows converted since the last draw, or all of it with `all`.
  void draw(HWND window, bool all);
  // Paints the part of the picture inside `area` (a WM_PAINT's rectangle).
  void paint(HDC target, const RECT& area) const;
  void markStale() { stale_ = true; }

  int width() const { return width_; }
  int height() const { return height_; }
  int scale() const { return scale_; }

 private:
  void release();
  void convert(const IndexedSurface& cells, const ColourTable& colours, int top, int bottom);

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, scale_ = 1;
  bool stale_ = true;
  int pendingTop_ = 0, pendingBottom_ = -1;  // in cell rows
  std::vector<std::uint32_t> scaledRow_;
};

// UTF-8 to the system's UTF-16.
std::wstring Widen(const std::string& utf8);

}  // namespace auralith::platform::win32
