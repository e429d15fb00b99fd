// The drawing methods forms and picture boxes share: line (absolute, to a
// point, relative), box outline, pixel, clear, printing text at the current
// point and measuring it, all in the owner's scale and in fixed colours.
#pragma once

#include <string_view>

#include "platform/fonts/font.h"
#include "platform/gdi/gdi.h"

namespace auralith::platform {

class DrawingMethods {
 public:
  virtual ~DrawingMethods() = default;

  void Cls();
  void Line(int x1, int y1, int x2, int y2, Cell colour);
  void LineTo(int x2, int y2, Cell colour);  // from the current point
  void LineRel(int dx, int dy, Cell colour);
  void Box(int x1, int y1, int x2, int y2, Cell colour);
  void PSet(int x, int y, Cell colour);
  void Print(std::string_view text);  // at the current point, in the fore colour
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);
  int CurrentX();
  int CurrentY();
  void SetCurrentX(int v);
  void SetCurrentY(int v);
  int DrawWidth() const { return drawWidth_; }
  void SetDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }

 protected:
  virtual DeviceContext& drawingDc() = 0;
  virtual int unitsToPixels(int units) const = 0;
  virtual int pixelsToUnits(int pixels) const = 0;
  virtual const Font& drawingFont() = 0;
  virtual Cell drawingBackColor() const = 0;
  virtual Cell drawingForeColor() const = 0;

 private:
  int drawWidth_ = 1;
};

}  // namespace auralith::platform
