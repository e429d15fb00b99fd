#include "platform/toolkit/drawing_methods.h"

#include <algorithm>
#include <cstdlib>

#include "platform/fonts/text_layout.h"
#include "platform/gdi/window_drawing.h"

namespace auralith::platform {

static raster::Mode modeOf(const DeviceContext& dc) {
  // Pen modes other than R2_XORPEN draw as a plain copy.
  return dc.rop2 == R2_XORPEN ? raster::Mode::Xor : raster::Mode::Copy;
}

void DrawingMethods::Cls() {
  DeviceContext& dc = drawingDc();
  dc.surface->fill(drawingBackColor());
  dc.x = 0;
  dc.y = 0;
}

void DrawingMethods::Line(int x1, int y1, int x2, int y2, Cell colour) {
  DeviceContext& dc = drawingDc();
  const int px1 = unitsToPixels(x1), py1 = unitsToPixels(y1), px2 = unitsToPixels(x2), py2 = unitsToPixels(y2);
  for (int w = 0; w < drawWidth_; ++w) {
    // A wider line as parallel one-pixel lines across its direction.
    const int o = w - (drawWidth_ - 1) / 2;
    if (std::abs(px2 - px1) >= std::abs(py2 - py1))
      WindowLine(*dc.surface, modeOf(dc), px1, py1 + o, px2, py2 + o, colour);
    else WindowLine(*dc.surface, modeOf(dc), px1 + o, py1, px2 + o, py2, colour);
  }
  dc.x = px2;
  dc.y = py2;
}

void DrawingMethods::LineTo(int x2, int y2, Cell colour) { Line(CurrentX(), CurrentY(), x2, y2, colour); }
void DrawingMethods::LineRel(int dx, int dy, Cell colour) {
  Line(CurrentX(), CurrentY(), CurrentX() + dx, CurrentY() + dy, colour);
}

void DrawingMethods::Box(int x1, int y1, int x2, int y2, Cell colour) {
  DeviceContext& dc = drawingDc();
  WindowBox(*dc.surface, modeOf(dc), unitsToPixels(x1), unitsToPixels(y1), unitsToPixels(x2), unitsToPixels(y2),
            colour);
  dc.x = unitsToPixels(x2);
  dc.y = unitsToPixels(y2);
}

void DrawingMethods::PSet(int x, int y, Cell colour) {
  DeviceContext& dc = drawingDc();
  WindowPixel(*dc.surface, modeOf(dc), unitsToPixels(x), unitsToPixels(y), colour);
  dc.x = unitsToPixels(x);
  dc.y = unitsToPixels(y);
}

void DrawingMethods::Print(std::string_view text) {
  DeviceContext& dc = drawingDc();
  const Font& f = drawingFont();
  // Lines of the text share dc.x, which is not changed, so the next Print starts in the same
  // column.
  int y = dc.y;
  for (std::string_view line : SplitLines(text)) {
    f.draw(*dc.surface, dc.x, y, line, drawingForeColor());
    y += f.height();
  }
  // Printing leaves the position at the start of the next line, so the next
  // Print goes below.
  dc.y = y;
}

int DrawingMethods::TextWidth(std::string_view text) {
  return pixelsToUnits(MeasureText(drawingFont(), text).width);
}
int DrawingMethods::TextHeight(std::string_view text) {
  return pixelsToUnits(MeasureText(drawingFont(), text).height);
}
int DrawingMethods::CurrentX() { return pixelsToUnits(drawingDc().x); }
int DrawingMethods::CurrentY() { return pixelsToUnits(drawingDc().y); }
void DrawingMethods::SetCurrentX(int v) { drawingDc().x = unitsToPixels(v); }
void DrawingMethods::SetCurrentY(int v) { drawingDc().y = unitsToPixels(v); }

}  // namespace auralith::platform
