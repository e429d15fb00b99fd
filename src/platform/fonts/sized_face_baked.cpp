// Glyphs from the tables baked at build time (see baked_glyphs.h).
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/fonts/baked_glyphs.h"
#include "platform/fonts/sized_face.h"

namespace auralith::platform::detail {

struct FaceHandle {
  const baked::Face* face = nullptr;
};

namespace {

const baked::Face* FindFace(const std::string& fileName, int pixelSize, SizedFace::Hinting hinting) {
  for (std::size_t i = 0; i < baked::kFaceCount; ++i) {
    const baked::Face& f = baked::kFaces[i];
    if (f.pixelSize == pixelSize && f.hinting == static_cast<int>(hinting) && fileName == f.fileName) return &f;
  }
  return nullptr;
}

bool KnowsFile(const std::string& fileName) {
  for (std::size_t i = 0; i < baked::kFaceCount; ++i) {
    if (fileName == baked::kFaces[i].fileName) return true;
  }
  return false;
}

}  // namespace

FaceLibrary::FaceLibrary() = default;
FaceLibrary::~FaceLibrary() = default;

// The file itself is not there (nor needed): its name finds the tables.
std::shared_ptr<const FontData> LoadFontData(const std::filesystem::path& path) {
  if (!KnowsFile(path.filename().string())) return nullptr;
  return std::make_shared<FontData>(path, std::vector<std::uint8_t>{});
}

SizedFace::SizedFace(const FaceLibrary&, std::shared_ptr<const FontData> data, int pixelSize, Hinting hinting)
    : data_(std::move(data)), pixelSize_(pixelSize) {
  const baked::Face* face = FindFace(data_->path().filename().string(), pixelSize, hinting);
  if (face == nullptr) {
    throw std::runtime_error("no glyphs of " + data_->path().filename().string() + " at " +
                             std::to_string(pixelSize) + " px were built into the program");
  }
  face_ = new FaceHandle{face};
  ascent_ = face->ascent;
  descent_ = face->descent;
  underlineTop_ = face->underlineTop;
  underlineThickness_ = face->underlineThickness;
}

SizedFace::~SizedFace() { delete face_; }

const Glyph& SizedFace::glyph(char32_t codePoint) const {
  auto found = glyphs_.find(codePoint);
  if (found == glyphs_.end()) found = glyphs_.emplace(codePoint, render(codePoint)).first;
  return found->second;
}

Glyph SizedFace::render(char32_t codePoint) const {
  const baked::Face& face = *face_->face;
  const baked::Glyph* end = face.glyphs + face.glyphCount;
  const baked::Glyph* found = std::lower_bound(face.glyphs, end, codePoint,
                                               [](const baked::Glyph& g, char32_t c) { return g.codePoint < c; });
  const baked::Glyph& source = found != end && found->codePoint == codePoint ? *found : face.missing;
  Glyph glyph;
  glyph.advance = source.advance;
  glyph.runs.reserve(source.runCount);
  for (std::uint32_t i = 0; i < source.runCount; ++i) {
    const baked::Run& r = face.runs[source.firstRun + i];
    glyph.runs.push_back(GlyphRun{r.row, r.left, r.right});
  }
  return glyph;
}

}  // namespace auralith::platform::detail
