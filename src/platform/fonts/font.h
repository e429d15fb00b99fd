// Text for the setup-side windows: a free sans-serif font through FreeType,
// hinted and rendered one bit per pixel, so labels and buttons look as crisp as
// the bitmap font the dialogs were laid out for. Every pixel a glyph sets is
// written in one cell colour; nothing is blended.
//
// Measures are whole pixels and depend only on the font file, the size and the
// text: the same text always has the same width. There is no kerning, so the
// width of a text is the sum of its characters' advances and
// textWidth(a + b) == textWidth(a) + textWidth(b), as with a bitmap font.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/cell.h"
#include "platform/surface.h"
#include "platform/window_stack.h"

namespace auralith::platform {

struct FontSpec {
  // Informational: every name maps to the one sans-serif family.
  std::string name = "MS Sans Serif";
  double sizePoints = 8.25;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// The pixel size (em height) of a point size at `dpi`, rounded to the nearest
// pixel, kept within 1 ... 4096: 8.25 pt at 96 dpi is 11 px, 9.75 pt is 13 px.
int PointsToPixels(double points, int dpi);

// Where the font files are looked for, best first, per style. No font
// configuration service is asked: these fixed paths are the whole search.
struct FontFiles {
  std::vector<std::filesystem::path> regular, bold, italic, boldItalic;

  // Liberation Sans, then DejaVu Sans, in their Debian locations.
  static FontFiles Standard();
  const std::vector<std::filesystem::path>& candidates(bool isBold, bool isItalic) const;
};

namespace detail {
class SizedFace;
class FaceLibrary;
class FontData;
}  // namespace detail

class Font {
 public:
  // Handed out by reference only: a font must not outlive its library.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Line height in pixels: ascent + descent, what one line of text takes.
  int height() const;
  // Pixels from the top of the line box to the baseline.
  int ascent() const;
  int descent() const;
  int pixelSize() const;
  bool underlined() const { return underline_; }

  // Advance width of one line of text, in pixels. Line-break characters are
  // not interpreted here (see text_layout.h for multi-line text).
  int textWidth(std::string_view utf8) const;
  // Height of a text of possibly several lines: lines * height().
  int textHeight(std::string_view utf8) const;

  // Draws one line with its line box's top-left at (x, y). Clipped to the
  // surface, to `clip` when given, and to the rows of the line box; across, a
  // glyph may reach a pixel beyond its advance (the tail of a "j", some bold
  // digits), as in any proportional font. Characters the font lacks draw as its
  // missing-glyph box. An underlined font also draws its underline across the
  // text's advance width.
  void draw(IndexedSurface& surface, int x, int y, std::string_view utf8, Cell colour,
            const PixelRect* clip = nullptr) const;

  // The font's underline (whatever its style) for `width` pixels from x, in the
  // line box whose top is y. Used for access keys.
  void drawUnderline(IndexedSurface& surface, int x, int y, int width, Cell colour,
                     const PixelRect* clip = nullptr) const;

 private:
  friend class FontLibrary;
  Font(std::shared_ptr<detail::SizedFace> face, bool underline) : face_(std::move(face)), underline_(underline) {}

  std::shared_ptr<detail::SizedFace> face_;
  bool underline_ = false;
};

// Owns FreeType and every face opened through it; one per platform. Fonts it
// hands out stay valid as long as the library lives.
class FontLibrary {
 public:
  explicit FontLibrary(FontFiles files = FontFiles::Standard());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font for `request` at `dpi`, opened on first use. Throws
  // std::runtime_error naming the files looked for when none of the
  // candidates for the requested style can be opened.
  const Font& font(const FontSpec& request, int dpi);

 private:
  using SizeKey = std::tuple<int, bool, bool>;        // pixel size, bold, italic
  using FontKey = std::tuple<int, bool, bool, bool>;  // ... and underline

  std::shared_ptr<const detail::FontData> fileFor(bool isBold, bool isItalic);

  FontFiles files_;
  // Destroyed last: faces and fonts below must be closed before FreeType.
  std::unique_ptr<detail::FaceLibrary> freetype_;
  std::map<std::tuple<bool, bool>, std::shared_ptr<const detail::FontData>> data_;
  std::map<SizeKey, std::shared_ptr<detail::SizedFace>> faces_;
  std::map<FontKey, std::unique_ptr<Font>> fonts_;
};

}  // namespace auralith::platform
