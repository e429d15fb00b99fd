#include "platform/fonts/font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/fonts/sized_face.h"
#include "platform/fonts/text_layout.h"
#include "platform/fonts/utf8.h"

namespace auralith::platform {

namespace {

// The part of the surface a line may touch: surface ∩ clip ∩ the rows of the
// line box. 64-bit so that far-off coordinates cannot wrap.
struct DrawBounds {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
};

DrawBounds BoundsFor(const IndexedSurface& surface, const PixelRect* clip, int lineTop, int lineHeight) {
  // Right and bottom are exclusive: a 13-row line at y = -4 gets top 0 and bottom 9, so rows 0 to
  // 8 remain. A clip wholly outside leaves an empty range, which callers test before drawing.
  DrawBounds b{0, std::max<std::int64_t>(0, lineTop), surface.width(),
               std::min<std::int64_t>(surface.height(), std::int64_t{lineTop} + lineHeight)};
  if (clip) {
    b.left = std::max<std::int64_t>(b.left, clip->x);
    b.top = std::max<std::int64_t>(b.top, clip->y);
    b.right = std::min(b.right, std::int64_t{clip->x} + clip->width);
    b.bottom = std::min(b.bottom, std::int64_t{clip->y} + clip->height);
  }
  return b;
}

// Cells written, so the surface's dirty rows and tiles cover exactly what changed.
struct TouchedRows {
  std::int64_t top = INT64_MAX, bottom = -1, left = INT64_MAX, right = -1;
  void add(std::int64_t row, std::int64_t first, std::int64_t last) {
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, first);
    right = std::max(right, last);
  }
  void markOn(IndexedSurface& surface) const {
    if (bottom >= top) {
      surface.markDirty(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                        static_cast<int>(bottom));
    }
  }
};

void FillSpan(IndexedSurface& surface, const DrawBounds& b, std::int64_t row, std::int64_t left,
              std::int64_t right, Cell colour, TouchedRows& touched) {
  if (row < b.top || row >= b.bottom) return;
  left = std::max(left, b.left);
  right = std::min(right, b.right);
  if (left >= right) return;
  Cell* cells = surface.row(static_cast<int>(row));
  std::fill(cells + left, cells + right, colour);
  touched.add(row, left, right - 1);
}

void FillUnderline(const detail::SizedFace& face, IndexedSurface& surface, const DrawBounds& b, std::int64_t x,
                   int lineTop, std::int64_t width, Cell colour, TouchedRows& touched) {
  for (int i = 0; i < face.underlineThickness(); ++i) {
    FillSpan(surface, b, std::int64_t{lineTop} + face.underlineTop() + i, x, x + width, colour, touched);
  }
}

}  // namespace

int PointsToPixels(double points, int dpi) {
  const double pixels = std::round(points * dpi / 72.0);
  // Written as a negation so that NaN, which fails every comparison, also gives 1. The upper limit
  // is tested on the double, because converting a value out of int's range is undefined.
  if (!(pixels >= 1.0)) return 1;
  return pixels > 4096.0 ? 4096 : static_cast<int>(pixels);
}

FontFiles FontFiles::Standard() {
  const std::filesystem::path liberation = "/usr/share/fonts/truetype/liberation2";
  const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu";
  return FontFiles{
      {liberation / "LiberationSans-Regular.ttf", dejavu / "DejaVuSans.ttf"},
      {liberation / "LiberationSans-Bold.ttf", dejavu / "DejaVuSans-Bold.ttf"},
      {liberation / "LiberationSans-Italic.ttf", dejavu / "DejaVuSans-Oblique.ttf"},
      {liberation / "LiberationSans-BoldItalic.ttf", dejavu / "DejaVuSans-BoldOblique.ttf"},
  };
}

const std::vector<std::filesystem::path>& FontFiles::candidates(bool isBold, bool isItalic) const {
  if (isBold) return isItalic ? boldItalic : bold;
  return isItalic ? italic : regular;
}

int Font::height() const { return face_->height(); }
int Font::ascent() const { return face_->ascent(); }
int Font::descent() const { return face_->descent(); }
int Font::pixelSize() const { return face_->pixelSize(); }

int Font::textWidth(std::string_view utf8) const {
  std::int64_t width = 0;
  // NextCodePoint moves pos past the character it reads, so the loop has no step of its own.
  for (std::size_t pos = 0; pos < utf8.size();) width += face_->glyph(NextCodePoint(utf8, pos)).advance;
  return static_cast<int>(std::min<std::int64_t>(width, INT32_MAX));
}

int Font::textHeight(std::string_view utf8) const {
  const std::int64_t h = std::int64_t{CountLines(utf8)} * height();
  return static_cast<int>(std::min<std::int64_t>(h, INT32_MAX));
}

void Font::draw(IndexedSurface& surface, int x, int y, std::string_view utf8, Cell colour,
                const PixelRect* clip) const {
  if (utf8.empty()) return;
  const DrawBounds b = BoundsFor(surface, clip, y, height());
  if (b.empty()) return;
  TouchedRows touched;
  std::int64_t pen = x;
  // No glyph reaches further left of its pen position than one em.
  const std::int64_t stopAt = b.right + face_->pixelSize();
  // With bounds ending at 640 and an 11 px face, the loop ends once the pen reaches 651. Glyphs
  // left of the bounds are still walked, because their advances place the ones that follow.
  for (std::size_t pos = 0; pos < utf8.size() && pen < stopAt;) {
    const detail::Glyph& glyph = face_->glyph(NextCodePoint(utf8, pos));
    for (const detail::GlyphRun& run : glyph.runs) {
      FillSpan(surface, b, std::int64_t{y} + run.row, pen + run.left, pen + run.right, colour, touched);
    }
    pen += glyph.advance;
  }
  // Measures the text again instead of using the pen, which falls short of the full width when the
  // loop stopped early.
  if (underline_) FillUnderline(*face_, surface, b, x, y, textWidth(utf8), colour, touched);
  touched.markOn(surface);
}

void Font::drawUnderline(IndexedSurface& surface, int x, int y, int width, Cell colour,
                         const PixelRect* clip) const {
  if (width <= 0) return;
  const DrawBounds b = BoundsFor(surface, clip, y, height());
  if (b.empty()) return;
  TouchedRows touched;
  FillUnderline(*face_, surface, b, x, y, width, colour, touched);
  touched.markOn(surface);
}

FontLibrary::FontLibrary(FontFiles files)
    : files_(std::move(files)), freetype_(std::make_unique<detail::FaceLibrary>()) {}

FontLibrary::~FontLibrary() {
  // Faces close before the FreeType library they were opened with.
  fonts_.clear();
  // Each Font shares ownership of its face, so faces can close only once fonts_ is empty. A face
  // reads its FontData until it closes, so data_ goes last.
  faces_.clear();
  data_.clear();
}

std::shared_ptr<const detail::FontData> FontLibrary::fileFor(bool isBold, bool isItalic) {
  auto& slot = data_[{isBold, isItalic}];
  if (slot) return slot;
  const auto& candidates = files_.candidates(isBold, isItalic);
  for (const auto& path : candidates) {
    if (auto data = detail::LoadFontData(path)) return slot = std::move(data);
  }
  std::string message = "no sans-serif font file found for ";
  message += isBold ? (isItalic ? "bold italic" : "bold") : (isItalic ? "italic" : "regular");
  message += " text; looked for:";
  for (const auto& path : candidates) {
    message += ' ';
    message += path.string();
  }
  if (candidates.empty()) message += " (no candidates)";
  message += " (install fonts-liberation2 or fonts-dejavu-core)";
  throw std::runtime_error(message);
}

// Looks fonts up by pixel size, not points, so sizes that round alike share one Font: at 96 dpi, 8
// pt (10.67) and 8.25 pt (11) both give 11. The requested name takes no part in the key.
const Font& FontLibrary::font(const FontSpec& request, int dpi) {
  const int pixels = PointsToPixels(request.sizePoints, dpi);
  const FontKey key{pixels, request.bold, request.italic, request.underline};
  if (auto found = fonts_.find(key); found != fonts_.end()) return *found->second;

  // The key leaves out the underline, so plain and underlined fonts share one face and its
  // rendered glyphs.
  auto& face = faces_[SizeKey{pixels, request.bold, request.italic}];
  if (!face) {
    auto data = fileFor(request.bold, request.italic);
    // At the dialog sizes the bold face's own hinting thins its stems to one
    // pixel, so bold would look like regular; the auto-hinter keeps them two
    // pixels wide. Regular text keeps the font's hinting, whose narrower
    // advances are closer to the widths the dialogs were laid out for.
    const auto hinting = request.bold ? detail::SizedFace::Hinting::Auto : detail::SizedFace::Hinting::Native;
    face = std::make_shared<detail::SizedFace>(*freetype_, std::move(data), pixels, hinting);
  }
  // Font's constructor is private and open to this class as a friend; std::make_unique could not
  // call it.
  auto font = std::unique_ptr<Font>(new Font(face, request.underline));
  // The Font lives on the heap and is not replaced while the library lives, so the returned
  // reference survives later insertions.
  return *fonts_.emplace(key, std::move(font)).first->second;
}

}  // namespace auralith::platform
