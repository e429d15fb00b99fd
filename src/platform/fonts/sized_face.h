// FreeType behind the font interface: the library handle, a font file's bytes,
// and one face at one pixel size with its cache of one-bit glyphs. Only the
// fonts folder includes this header.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace auralith::platform::detail {

class FreeTypeLibrary {
 public:
  FreeTypeLibrary();
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

// A font file read into memory once; every size of that style is opened on it.
class FontData {
 public:
  FontData(std::filesystem::path path, std::vector<FT_Byte> bytes)
      : path_(std::move(path)), bytes_(std::move(bytes)) {}
  const std::filesystem::path& path() const { return path_; }
  const std::vector<FT_Byte>& bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  std::vector<FT_Byte> bytes_;
};

// One horizontal stretch of set pixels, in line-box coordinates: `row` counted
// from the top of the line box, [left, right) from the pen position.
struct GlyphRun {
  int row = 0;
  int left = 0;
  int right = 0;
};

struct Glyph {
  int advance = 0;
  std::vector<GlyphRun> runs;  // already limited to the rows of the line box
};

class SizedFace {
 public:
  // How glyph outlines are snapped to the pixel grid.
  enum class Hinting {
    Native,  // the font's own instructions
    Auto,    // FreeType's auto-hinter
  };

  // Opens `data` at `pixelSize`; throws std::runtime_error when FreeType cannot.
  SizedFace(const FreeTypeLibrary& library, std::shared_ptr<const FontData> data, int pixelSize,
            Hinting hinting);
  ~SizedFace();
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;

  int pixelSize() const { return pixelSize_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int height() const { return ascent_ + descent_; }
  // Underline rows, from the top of the line box.
  int underlineTop() const { return underlineTop_; }
  int underlineThickness() const { return underlineThickness_; }

  // Rendered on first use and kept: labels redraw the same few characters.
  const Glyph& glyph(char32_t codePoint) const;

 private:
  Glyph render(char32_t codePoint) const;

  std::shared_ptr<const FontData> data_;  // FreeType reads the face from these bytes
  FT_Face face_ = nullptr;
  int pixelSize_ = 0;
  FT_Int32 loadFlags_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  int underlineTop_ = 0;
  int underlineThickness_ = 1;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace auralith::platform::detail
