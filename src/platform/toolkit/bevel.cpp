#include "platform/toolkit/bevel.h"

#include <algorithm>

#include "platform/cell.h"
#include "platform/toolkit/control.h"
#include "platform/toolkit/form.h"

namespace auralith::platform {
namespace {

constexpr int kMaxDepth = 8;
constexpr int kMaxInset = 8;

struct BevelColours {
  Cell topLeft;
  Cell bottomRight;
};

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsLowered(std::string_view text, std::string_view lowerWord) {
  return std::equal(text.begin(), text.end(), lowerWord.begin(), lowerWord.end(),
                    [](char a, char b) { return AsciiLower(a) == b; });
}

BevelColours ColoursOf(std::string_view style) {
  if (EqualsLowered(style, "sunken")) return {FixedColour(8), FixedColour(15)};
  if (EqualsLowered(style, "raised")) return {FixedColour(15), FixedColour(8)};
  return {FixedColour(0), FixedColour(0)};
}

// Pixels and one-pixel lines while drawing; the window's own settings come back afterwards.
class PixelDrawing {
 public:
  explicit PixelDrawing(Form& f) : form_(f), scale_(f.scaleMode()), width_(f.DrawWidth()) {
    form_.SetScaleMode(ScaleMode::Pixels);
    form_.SetDrawWidth(1);
  }
  ~PixelDrawing() {
    form_.SetScaleMode(scale_);
    form_.SetDrawWidth(width_);
  }
  PixelDrawing(const PixelDrawing&) = delete;
  PixelDrawing& operator=(const PixelDrawing&) = delete;

 private:
  Form& form_;
  ScaleMode scale_;
  int width_;
};

// One ring from corner (left, top) to corner (right, bottom), edges in the
// order top, right, bottom, left, each going on from where the last ended: the
// top-right corner ends in the bottom-and-right colour, the bottom-left corner
// in the top-and-left one.
void Ring(Form& f, int left, int top, int right, int bottom, const BevelColours& c) {
  const int across = right - left, down = bottom - top;
  f.Line(left, top, right, top, c.topLeft);
  f.LineRel(0, down, c.bottomRight);
  f.LineRel(-across, 0, c.bottomRight);
  f.LineRel(0, -down, c.topLeft);
}

}  // namespace

void DrawFormBevel(Form& window, std::string_view style, int depth, int inset) {
  depth = std::clamp(depth, 1, kMaxDepth);
  inset = std::clamp(inset, 0, kMaxInset);
  PixelDrawing pixels(window);
  const int sw = window.ScaleWidth(), sh = window.ScaleHeight();
  const BevelColours colours = ColoursOf(style);
  const auto rings = [&](int firstDistance) {
    for (int d = firstDistance; d < firstDistance + depth; ++d)
      Ring(window, d, d, sw - 1 - d, sh - 1 - d, colours);
  };
  switch (window.borderStyle()) {
    case BorderStyle::None: {
      // A borderless window draws its own black outline on the client edge.
      const Cell black = FixedColour(0);
      window.Line(0, 0, sw, 0, black);
      window.Line(0, 0, 0, sh, black);
      window.Line(sw - 1, 0, sw - 1, sh + 1, black);
      window.Line(0, sh - 1, sw, sh - 1, black);
      rings(1 + inset);
      break;
    }
    case BorderStyle::FixedSingle:
    case BorderStyle::Sizable:
    case BorderStyle::FixedDialog:
      // The window's frame is the outline: the first ring may lie on the client edge.
      rings(inset);
      break;
  }
}

void DrawControlBevel(Control& control, std::string_view style, int depth) {
  depth = std::clamp(depth, 1, kMaxDepth);
  Form& window = control.form();
  PixelDrawing pixels(window);
  const int left = control.Left(), top = control.Top();
  const int right = left + control.Width() - 1, bottom = top + control.Height() - 1;
  const BevelColours colours = ColoursOf(style);
  for (int i = 1; i <= depth; ++i) Ring(window, left - i, top - i, right + i, bottom + i, colours);
  // A deep band gets a black edge so it stands off the window's face.
  if (depth > 2) {
    const int i = depth + 1;
    Ring(window, left - i, top - i, right + i, bottom + i, {FixedColour(0), FixedColour(0)});
  }
}

}  // namespace auralith::platform
