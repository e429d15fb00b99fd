// Where glyphs come from, behind the font interface: the library handle, a
// font file, and one face at one pixel size with its cache of one-bit glyphs.
// Two sources give the same pixels: FreeType on the fonts themselves
// (sized_face_freetype.cpp), or tables that FreeType rendered from the same
// fonts when the program was built (sized_face_baked.cpp, for systems without
// the fonts or FreeType). The build picks one. Only the fonts folder includes
// this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace auralith::platform::detail {

// The glyph source's state for the program's lifetime (FreeType's library).
class FaceLibrary {
 public:
  FaceLibrary();
  ~FaceLibrary();
  FaceLibrary(const FaceLibrary&) = delete;
  FaceLibrary& operator=(const FaceLibrary&) = delete;
  void* get() const { return library_; }

 private:
  void* library_ = nullptr;
};

// A font file read into memory once; every size of that style is opened on it.
// The baked source keeps no bytes: the file's name finds its tables.
class FontData {
 public:
  FontData(std::filesystem::path path, std::vector<std::uint8_t> bytes)
      : path_(std::move(path)), bytes_(std::move(bytes)) {}
  const std::filesystem::path& path() const { return path_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  std::vector<std::uint8_t> bytes_;
};

// The font at `path`, or nullptr when it cannot be had there.
std::shared_ptr<const FontData> LoadFontData(const std::filesystem::path& path);

// The source's own face: FreeType's, or the baked tables of one size.
struct FaceHandle;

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

  // Opens `data` at `pixelSize`; throws std::runtime_error when the source cannot.
  SizedFace(const FaceLibrary& library, std::shared_ptr<const FontData> data, int pixelSize, Hinting hinting);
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
  FaceHandle* face_ = nullptr;
  int pixelSize_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  int underlineTop_ = 0;
  int underlineThickness_ = 1;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace auralith::platform::detail
