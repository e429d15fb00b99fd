#include "modules/drawing.h"

namespace auralith::modules {

using platform::Cell;
using platform::FixedColour;

Drawing::Drawing(platform::Platform& platform, SaverValues& values) : platform_(platform), values_(values) {}

void Drawing::WaitDelay(int extra) {
  trace("WaitDelay", {extra});
  // Widened before adding, so a large delay cannot overflow int; a DelayCount of 3000 with extra
  // 750 gives 3751, and 0 with 0 still gives 1.
  const long long iterations = static_cast<long long>(values_.DelayCount) + extra + 1;
  platform_.display().waitIterations(iterations);
}

void Drawing::CommonStart() {
  values_.IgnoreInput = false;
  YieldToEvents();
  WindowPixel(0, 0);
}

bool Drawing::RestartRequested(OnRestart onRestart) {
  if (!values_.RestartDrawing) return false;
  values_.RestartDrawing = false;
  if (onRestart == OnRestart::ClearWindow) ClearWindow();
  return true;
}

platform::raster::Mode Drawing::mode() const {
  return values_.SaverDC != nullptr && values_.SaverDC->rop2 == platform::R2_XORPEN ? platform::raster::Mode::Xor
                                                                                    : platform::raster::Mode::Copy;
}

platform::IndexedSurface& Drawing::surface() {
  if (values_.SaverDC != nullptr && values_.SaverDC->surface != nullptr) return *values_.SaverDC->surface;
  return platform_.display().screen();
}

void Drawing::MoveTo(int x, int y) {
  trace("MoveTo", {x, y});
  gdi().MoveTo(values_.SaverDC, x, y);
}
void Drawing::LineTo(int x, int y) {
  trace("LineTo", {x, y});
  gdi().LineTo(values_.SaverDC, x, y);
}
void Drawing::Ellipse(int left, int top, int right, int bottom) {
  trace("Ellipse", {left, top, right, bottom});
  gdi().Ellipse(values_.SaverDC, left, top, right, bottom);
}
void Drawing::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  trace("Arc", {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
  gdi().Arc(values_.SaverDC, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}
void Drawing::SetPixel(int x, int y, platform::ColorRef colour) {
  trace("SetPixel", {x, y, static_cast<long long>(colour)});
  gdi().SetPixel(values_.SaverDC, x, y, colour);
}
void Drawing::BitBlt(int x, int y, int width, int height, int xSource, int ySource, std::uint32_t rop) {
  trace("BitBlt", {x, y, width, height, xSource, ySource, static_cast<long long>(rop)});
  gdi().BitBlt(values_.SaverDC, x, y, width, height, values_.SaverDC, xSource, ySource, rop);
}
void Drawing::SetRasterModeXor(bool xorMode) {
  trace("SetRasterMode", {xorMode ? 1 : 0});
  gdi().SetROP2(values_.SaverDC, xorMode ? platform::R2_XORPEN : platform::R2_COPYPEN);
}

// The sign is tested first because -1 & 15 would give 15, not the foreground; from 0 up only the
// low four bits count, so 17 becomes 1.
static Cell windowColour(int fixedColour) {
  // The window's foreground is the desktop's window-text colour: black.
  return fixedColour < 0 ? FixedColour(0) : FixedColour(fixedColour & 15);
}

void Drawing::WindowLine(int x1, int y1, int x2, int y2, int fixedColour) {
  trace("WindowLine", {x1, y1, x2, y2, fixedColour});
  platform::WindowLine(surface(), mode(), x1, y1, x2, y2, windowColour(fixedColour));
}
void Drawing::WindowBox(int x1, int y1, int x2, int y2, int fixedColour) {
  trace("WindowBox", {x1, y1, x2, y2, fixedColour});
  platform::WindowBox(surface(), mode(), x1, y1, x2, y2, windowColour(fixedColour));
}
void Drawing::WindowPixel(int x, int y, int fixedColour) {
  trace("WindowPixel", {x, y, fixedColour});
  platform::WindowPixel(surface(), mode(), x, y, windowColour(fixedColour));
}
void Drawing::ClearWindow() {
  trace("ClearWindow", {});
  platform::ClearWindow(surface());
}

platform::Handle Drawing::CreatePalettePen(int paletteIndex) {
  trace("CreatePen", {paletteIndex});
  return gdi().CreatePen(platform::PS_SOLID, 0, platform::PALETTEINDEX(paletteIndex));
}
void Drawing::DeletePen(platform::Handle pen) {
  trace("DeleteObject", {static_cast<long long>(pen)});
  gdi().DeleteObject(pen);
}

PalettePen::PalettePen(Drawing& drawing, int value) : drawing_(drawing), index_(PaletteIndexOfValue(value)) {
  pen_ = drawing_.CreatePalettePen(index_);
  previous_ = drawing_.gdi().SelectObject(drawing_.values().SaverDC, pen_);
}

// The old pen goes back first, since a GDI pen must not be deleted while selected. SaverDC must
// still be the context the constructor used.
PalettePen::~PalettePen() {
  drawing_.gdi().SelectObject(drawing_.values().SaverDC, previous_);
  drawing_.DeletePen(pen_);
}

}  // namespace auralith::modules
