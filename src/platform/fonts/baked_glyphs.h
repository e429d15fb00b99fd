// The layout of glyph tables baked at build time: what FreeType rendered from
// the program's fonts, for the sizes and characters the program shows, so a
// system without those fonts or FreeType draws exactly the same pixels. The
// tables themselves are generated into the build folder by the glyph baker.
#pragma once

#include <cstddef>
#include <cstdint>

namespace auralith::platform::detail::baked {

struct Run {
  std::int16_t row, left, right;  // as GlyphRun
};

struct Glyph {
  std::uint32_t codePoint;
  std::int32_t advance;
  std::uint32_t firstRun;  // index into the face's runs
  std::uint32_t runCount;
};

// One font file at one pixel size with one hinting.
struct Face {
  const char* fileName;  // the font file's name, without its folder
  int hinting;           // SizedFace::Hinting as an int
  int pixelSize;
  int ascent, descent, underlineTop, underlineThickness;
  const Glyph* glyphs;  // sorted by code point
  std::size_t glyphCount;
  Glyph missing;  // what a character the table lacks shows
  const Run* runs;
};

extern const Face kFaces[];
extern const std::size_t kFaceCount;

}  // namespace auralith::platform::detail::baked
