#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/fonts/sized_face.h"

namespace auralith::platform::detail {

struct FaceHandle {
  FT_Face face = nullptr;
  FT_Int32 loadFlags = 0;
};

namespace {

FT_Library LibraryOf(const FaceLibrary& library) { return static_cast<FT_Library>(library.get()); }

std::string FreeTypeError(const char* what, FT_Error error) {
  return std::string(what) + " (FreeType error " + std::to_string(error) + ")";
}

// Font units to whole pixels, rounding away from the baseline so that no
// glyph the font declares within its ascender/descender is cut.
int UnitsToPixelsUp(long units, int pixelSize, int unitsPerEm) {
  const std::int64_t scaled = std::int64_t{units} * pixelSize;
  return static_cast<int>((scaled + unitsPerEm - 1) / unitsPerEm);
}

bool PixelSet(const FT_Bitmap& bitmap, const unsigned char* row, unsigned column) {
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[column >> 3] & (0x80u >> (column & 7))) != 0;
  // A font with embedded grey bitmaps: threshold, never blend.
  return row[column] >= 128;
}

}  // namespace

FaceLibrary::FaceLibrary() {
  FT_Library library = nullptr;
  if (const FT_Error error = FT_Init_FreeType(&library)) {
    throw std::runtime_error(FreeTypeError("FreeType could not start", error));
  }
  library_ = library;
}

FaceLibrary::~FaceLibrary() { FT_Done_FreeType(static_cast<FT_Library>(library_)); }

std::shared_ptr<const FontData> LoadFontData(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || bytes.empty()) return nullptr;
  return std::make_shared<FontData>(path, std::move(bytes));
}

SizedFace::SizedFace(const FaceLibrary& library, std::shared_ptr<const FontData> data, int pixelSize,
                     Hinting hinting)
    : data_(std::move(data)), face_(new FaceHandle), pixelSize_(pixelSize) {
  // Hinted for one-bit output: stems and edges snap to whole pixels.
  face_->loadFlags =
      FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO | (hinting == Hinting::Auto ? FT_LOAD_FORCE_AUTOHINT : 0);
  const auto& bytes = data_->bytes();
  FT_Face& face = face_->face;
  if (const FT_Error error =
          FT_New_Memory_Face(LibraryOf(library), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face)) {
    delete face_;
    throw std::runtime_error(FreeTypeError(("cannot open font " + data_->path().string()).c_str(), error));
  }
  if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_))) {
    FT_Done_Face(face);
    delete face_;
    throw std::runtime_error(FreeTypeError(("cannot size font " + data_->path().string()).c_str(), error));
  }
  const int unitsPerEm = std::max<int>(face->units_per_EM, 1);
  ascent_ = std::max(1, UnitsToPixelsUp(face->ascender, pixelSize_, unitsPerEm));
  descent_ = std::max(1, UnitsToPixelsUp(-face->descender, pixelSize_, unitsPerEm));

  const double perUnit = static_cast<double>(pixelSize_) / unitsPerEm;
  underlineThickness_ = std::max(1, static_cast<int>(std::lround(face->underline_thickness * perUnit)));
  // underline_position is the centre of the line, below the baseline. At least
  // one clear row under the baseline, so the line never merges with the letters.
  const double topBelowBaseline = -face->underline_position * perUnit - underlineThickness_ / 2.0;
  underlineTop_ = ascent_ + std::max(1, static_cast<int>(std::lround(topBelowBaseline)));
  underlineThickness_ = std::min(underlineThickness_, descent_);
  underlineTop_ = std::min(underlineTop_, height() - underlineThickness_);
}

SizedFace::~SizedFace() {
  FT_Done_Face(face_->face);
  delete face_;
}

const Glyph& SizedFace::glyph(char32_t codePoint) const {
  auto found = glyphs_.find(codePoint);
  if (found == glyphs_.end()) found = glyphs_.emplace(codePoint, render(codePoint)).first;
  return found->second;
}

Glyph SizedFace::render(char32_t codePoint) const {
  // Index 0 is the font's missing glyph: what a character the font lacks shows.
  const FT_Face face = face_->face;
  FT_UInt index = FT_Get_Char_Index(face, codePoint);
  FT_Error error = FT_Load_Glyph(face, index, face_->loadFlags);
  if (error && index != 0) error = FT_Load_Glyph(face, index = 0, face_->loadFlags);
  if (error) return Glyph{pixelSize_ / 2, {}};

  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) {
    return Glyph{static_cast<int>((slot->advance.x + 32) >> 6), {}};
  }

  Glyph glyph;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;

  const int rowOffset = ascent_ - slot->bitmap_top;
  const int pitch = std::abs(bitmap.pitch);
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const int lineRow = rowOffset + static_cast<int>(r);
    if (lineRow < 0 || lineRow >= height()) continue;
    const unsigned storedRow = bitmap.pitch >= 0 ? r : bitmap.rows - 1 - r;
    const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(storedRow) * pitch;
    unsigned c = 0;
    while (c < bitmap.width) {
      while (c < bitmap.width && !PixelSet(bitmap, bits, c)) ++c;
      const unsigned start = c;
      while (c < bitmap.width && PixelSet(bitmap, bits, c)) ++c;
      if (c > start) {
        glyph.runs.push_back(GlyphRun{lineRow, slot->bitmap_left + static_cast<int>(start),
                                      slot->bitmap_left + static_cast<int>(c)});
      }
    }
  }
  return glyph;
}

}  // namespace auralith::platform::detail
