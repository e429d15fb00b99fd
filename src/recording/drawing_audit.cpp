#include "recording/drawing_audit.h"

#include <algorithm>
#include <cstring>

namespace auralith::recording {

namespace {

// The drawing calls and how many of their first arguments are positions or
// sizes; the rest (colours, raster operations) are not coordinates.
int CoordinatesOf(const char* op) {
  struct Entry {
    const char* name;
    int coordinates;
  };
  static constexpr Entry kTable[] = {
      {"MoveTo", 2}, {"LineTo", 2},     {"Ellipse", 4},   {"Arc", 8},         {"SetPixel", 2},
      {"BitBlt", 6}, {"WindowLine", 4}, {"WindowBox", 4}, {"WindowPixel", 2},
  };
  for (const Entry& e : kTable)
    if (std::strcmp(op, e.name) == 0) return e.coordinates;
  return 0;
}

}  // namespace

// A name new at its address is found by text and remembered while a slot is free. Once the array
// is full, further names still get an answer through the text search.
int DrawingAudit::coordinateArguments(const char* op) {
  for (std::size_t i = 0; i < knownCount_; ++i)
    if (known_[i].name == op) return known_[i].coordinates;
  const int n = CoordinatesOf(op);
  if (knownCount_ < known_.size()) known_[knownCount_++] = KnownOp{op, n};
  return n;
}

void DrawingAudit::call(const char* op, std::initializer_list<long long> args) {
  const int n = coordinateArguments(op);
  int k = 0;
  for (auto it = args.begin(); it != args.end() && k < n; ++it, ++k) {
    const long long v = *it;
    // The first coordinate seeds both extremes; otherwise their initial 0 would show up in a run
    // that drew only from 50 to 90.
    if (coordinates_ == 0) lowest_ = highest_ = v;
    lowest_ = std::min(lowest_, v);
    highest_ = std::max(highest_, v);
    ++coordinates_;
    if (v < platform::kMinCoordinate || v > platform::kMaxCoordinate) {
      if (outOfRange_ == 0)
        firstOutOfRange_ = std::string(op) + " argument " + std::to_string(k + 1) + " = " + std::to_string(v);
      ++outOfRange_;
    }
  }
  if (next_ != nullptr) next_->call(op, args);
}

std::string DrawingAudit::problems(const platform::Gdi& gdi) const {
  std::string line;
  auto add = [&line](const std::string& what) { line += (line.empty() ? "" : "; ") + what; };
  const std::size_t pens = gdi.livePenCount();
  const std::size_t palettes = gdi.livePaletteCount();
  if (pens > 0 || palettes > 0) {
    add(std::to_string(pens) + (pens == 1 ? " pen and " : " pens and ") + std::to_string(palettes) +
        (palettes == 1 ? " palette" : " palettes") + " still live after the run");
  }
  if (outOfRange_ > 0) {
    add(std::to_string(outOfRange_) + (outOfRange_ == 1 ? " coordinate" : " coordinates") + " outside " +
        std::to_string(platform::kMinCoordinate) + ".." + std::to_string(platform::kMaxCoordinate) + ", first " +
        firstOutOfRange_);
  }
  return line;
}

std::string DrawingAudit::summary() const {
  if (coordinates_ == 0) return "no coordinates drawn";
  return std::to_string(coordinates_) + " coordinates from " + std::to_string(lowest_) + " to " +
         std::to_string(highest_);
}

}  // namespace auralith::recording
