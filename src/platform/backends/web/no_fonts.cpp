// The font library of the browser build, which carries no font renderer: the
// saver itself never draws text, and anything that asks for a font gets the
// same error as on a system where no font file can be opened.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/fonts/font.h"

namespace auralith::platform {

namespace detail {
class SizedFace {};
class FaceLibrary {};
class FontData {};
}  // namespace detail

int PointsToPixels(double points, int dpi) {
  const double pixels = std::round(points * dpi / 72.0);
  if (!(pixels >= 1)) return 1;
  return static_cast<int>(std::min(pixels, 4096.0));
}

FontFiles FontFiles::Standard() { return FontFiles{}; }

const std::vector<std::filesystem::path>& FontFiles::candidates(bool isBold, bool isItalic) const {
  if (isBold) return isItalic ? boldItalic : bold;
  return isItalic ? italic : regular;
}

// No Font is ever made here, so these are never reached through a real one.
int Font::height() const { return 0; }
int Font::ascent() const { return 0; }
int Font::descent() const { return 0; }
int Font::pixelSize() const { return 0; }
int Font::textWidth(std::string_view) const { return 0; }
int Font::textHeight(std::string_view) const { return 0; }
void Font::draw(IndexedSurface&, int, int, std::string_view, Cell, const PixelRect*) const {}
void Font::drawUnderline(IndexedSurface&, int, int, int, Cell, const PixelRect*) const {}

FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {}
FontLibrary::~FontLibrary() = default;

const Font& FontLibrary::font(const FontSpec& request, int /*dpi*/) {
  throw std::runtime_error("no font for \"" + request.name + "\": this build has no font renderer");
}

}  // namespace auralith::platform
