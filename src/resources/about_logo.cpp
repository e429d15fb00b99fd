// The about box's logo, drawn in code: the product name in big slanted gold
// letters on a night sky, inside a silver ring that passes behind the word at
// the top and in front of it at the bottom.
//
// Layers, back to front: a faint blue glow behind the word (ordered dither of
// blue on black), scattered stars, the far half of the ring, the letters' drop
// shadow and black outline, the letters, the near half of the ring and two
// glints on the letters' top corners.
//
// The letters are our own: each is a few straight-edged contours (filled
// even-odd, so a bowl or a counter is a second contour) on a 46-unit-high
// design grid, slanted, scaled to fit and sampled 4 x 4 per pixel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "resources/art.h"

namespace auralith::resources::art {
namespace {

constexpr int kWidth = 260;
constexpr int kHeight = 126;

const platform::Cell kBlack = platform::FixedColour(0);
const platform::Cell kBlue = platform::FixedColour(1);
const platform::Cell kBrown = platform::FixedColour(6);
const platform::Cell kLightGrey = platform::FixedColour(7);
const platform::Cell kGrey = platform::FixedColour(8);
const platform::Cell kYellow = platform::FixedColour(14);
const platform::Cell kWhite = platform::FixedColour(15);

struct Point {
  double x, y;
};
using Contour = std::vector<Point>;

struct Glyph {
  double width;
  std::vector<Contour> contours;
};

constexpr double kDesignHeight = 46.0;

// An A whose legs slope out from a flat top; its counter is a small triangle
// above the crossbar.
Glyph LetterA() {
  const double width = 36, top = 10, stroke = 10, barTop = 27, barBottom = 36;
  const double slope = (width / 2 - top / 2) / kDesignHeight;
  auto outerLeft = [&](double y) { return width / 2 - top / 2 - slope * y; };
  auto outerRight = [&](double y) { return width / 2 + top / 2 + slope * y; };
  auto innerLeft = [&](double y) { return outerLeft(y) + stroke; };
  auto innerRight = [&](double y) { return outerRight(y) - stroke; };
  const double apex = (2 * stroke - top) / (2 * slope);  // where the inner edges meet
  const double h = kDesignHeight;
  return {width,
          {{{outerLeft(h), h},
            {outerLeft(0), 0},
            {outerRight(0), 0},
            {outerRight(h), h},
            {innerRight(h), h},
            {innerRight(barBottom), barBottom},
            {innerLeft(barBottom), barBottom},
            {innerLeft(h), h}},
           {{innerLeft(apex), apex}, {innerRight(barTop), barTop}, {innerLeft(barTop), barTop}}}};
}

Glyph LetterFor(char c) {
  switch (c) {
    case 'A':
      return LetterA();
    case 'U':
      return {32,
              {{{0, 0},
                {10, 0},
                {10, 33},
                {13, 36},
                {19, 36},
                {22, 33},
                {22, 0},
                {32, 0},
                {32, 38},
                {24, 46},
                {8, 46},
                {0, 38}}}};
    case 'R':
      return {34,
              {{{0, 0},
                {26, 0},
                {34, 8},
                {34, 19},
                {28, 25},
                {35, 46},
                {24, 46},
                {18.5, 27},
                {10, 27},
                {10, 46},
                {0, 46}},
               {{10, 9}, {22, 9}, {24, 11}, {24, 16}, {22, 18}, {10, 18}}}};
    case 'L':
      return {28, {{{0, 0}, {10, 0}, {10, 36}, {28, 36}, {28, 46}, {0, 46}}}};
    case 'I':
      return {10, {{{0, 0}, {10, 0}, {10, 46}, {0, 46}}}};
    case 'T':
      return {34, {{{0, 0}, {34, 0}, {34, 10}, {22, 10}, {22, 46}, {12, 46}, {12, 10}, {0, 10}}}};
    case 'H':
      return {32,
              {{{0, 0},
                {10, 0},
                {10, 18},
                {22, 18},
                {22, 0},
                {32, 0},
                {32, 46},
                {22, 46},
                {22, 28},
                {10, 28},
                {10, 46},
                {0, 46}}}};
    default:
      return {0, {}};
  }
}

// Even-odd: inside when a ray to the right crosses the glyph's edges an odd
// number of times.
bool Inside(const Glyph& glyph, double x, double y) {
  bool inside = false;
  for (const Contour& contour : glyph.contours) {
    for (std::size_t i = 0, n = contour.size(); i < n; ++i) {
      const Point a = contour[i], b = contour[(i + 1) % n];
      if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
  }
  return inside;
}

// The word's letters placed in pixel space, and the box they fill.
struct Word {
  std::vector<Glyph> glyphs;
  std::vector<std::pair<double, double>> spans;  // left and right of each glyph, for a quick reject
  double top, height;
};

Word PlaceWord(std::string_view text) {
  constexpr double kGap = 5, kSlant = 0.20, kFitWidth = 236, kStretch = 1.26, kTop = 37;
  std::vector<Glyph> design;
  double total = kSlant * kDesignHeight + kGap * static_cast<double>(text.size() - 1);
  for (char c : text) {
    design.push_back(LetterFor(c));
    total += design.back().width;
  }
  const double scale = kFitWidth / total, left = (kWidth - total * scale) / 2;
  Word word{{}, {}, kTop, kDesignHeight * scale * kStretch};
  double pen = 0;
  for (const Glyph& glyph : design) {
    Glyph placed{glyph.width * scale, {}};
    double lo = kWidth, hi = 0;
    for (const Contour& contour : glyph.contours) {
      Contour out;
      for (const Point p : contour) {
        const Point q{left + (pen + p.x + kSlant * (kDesignHeight - p.y)) * scale, kTop + p.y * scale * kStretch};
        lo = std::min(lo, q.x);
        hi = std::max(hi, q.x);
        out.push_back(q);
      }
      placed.contours.push_back(std::move(out));
    }
    word.glyphs.push_back(std::move(placed));
    word.spans.emplace_back(lo, hi);
    pen += glyph.width + kGap;
  }
  return word;
}

// Which pixels the letters cover: at least half of 4 x 4 samples inside.
std::vector<std::uint8_t> Coverage(const Word& word) {
  constexpr int kSamples = 4;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(kWidth) * kHeight, 0);
  const int y0 = std::max(0, static_cast<int>(word.top) - 1);
  const int y1 = std::min(kHeight, static_cast<int>(word.top + word.height) + 2);
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int hits = 0;
      for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
          const double sx = x + (i + 0.5) / kSamples, sy = y + (j + 0.5) / kSamples;
          for (std::size_t g = 0; g < word.glyphs.size(); ++g) {
            if (sx < word.spans[g].first || sx > word.spans[g].second) continue;
            if (Inside(word.glyphs[g], sx, sy)) {
              ++hits;
              break;
            }
          }
        }
      }
      mask[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = hits * 2 >= kSamples * kSamples;
    }
  }
  return mask;
}

// Ordered dither: true where a pixel takes the second of two colours mixed in
// the proportion `fraction` (0 ... 1).
bool Dithered(int x, int y, double fraction) {
  static constexpr std::array<std::array<int, 4>, 4> kBayer{
      {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};
  return (kBayer[static_cast<std::size_t>(y & 3)][static_cast<std::size_t>(x & 3)] + 0.5) / 16.0 < fraction;
}

platform::Cell Mix(int x, int y, double fraction, platform::Cell first, platform::Cell second) {
  return Dithered(x, y, fraction) ? second : first;
}

// Polished gold: a white top edge, bright yellow, a dark horizon across the
// middle as if the letters reflected a skyline, and bright again below.
platform::Cell GoldAt(int x, int y, double t) {
  if (t < 0.10) return Mix(x, y, t / 0.10, kWhite, kYellow);
  if (t < 0.44) return kYellow;
  if (t < 0.52) return Mix(x, y, (t - 0.44) / 0.08, kYellow, kBrown);
  if (t < 0.58) return kBrown;
  if (t < 0.72) return Mix(x, y, (t - 0.58) / 0.14, kBrown, kYellow);
  if (t < 0.90) return kYellow;
  return Mix(x, y, (t - 0.90) / 0.10, kYellow, kBrown);
}

// The ring: an ellipse band, tilted a little, thicker at the near side.
struct Ring {
  double centreX = 130, centreY = 0, radiusX = 126, radiusY = 42, tilt = -0.09;

  // Position in the ring's own axes: u along, v across (v < 0 is the far half).
  void local(int x, int y, double& u, double& v) const {
    const double px = x + 0.5 - centreX, py = y + 0.5 - centreY;
    const double c = std::cos(tilt), s = std::sin(tilt);
    u = px * c + py * s;
    v = -px * s + py * c;
  }
  // The band's colour at a pixel, or kTransparent off the band;
  // `nearHalf` selects the half in front of the word or the one behind it.
  platform::Cell at(int x, int y, bool nearHalf) const {
    double u = 0, v = 0;
    local(x, y, u, v);
    if ((v >= 0) != nearHalf) return platform::kTransparent;
    const double outer = std::hypot(u / radiusX, v / radiusY);
    const double inner = std::hypot(u / (radiusX - 3), (v + 1.5) / (radiusY - 3.5));
    if (outer > 1 || inner <= 1) return platform::kTransparent;
    if (!nearHalf) return outer < 0.985 ? kGrey : kLightGrey;
    if (outer > 0.985) return kGrey;
    return outer > 0.96 ? kLightGrey : kWhite;
  }
};

void PutStars(platform::Picture& logo) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) & 0x7FFFFF);
  };
  for (int n = 0; n < 70; ++n) {
    const int x = next() % kWidth, y = next() % kHeight, kind = next() % 10;
    logo.put(x, y, kind < 2 ? kWhite : kind < 5 ? kLightGrey : kGrey);
    if (kind == 0 && x > 0 && y > 0 && x < kWidth - 1 && y < kHeight - 1) {
      logo.put(x - 1, y, kGrey);
      logo.put(x + 1, y, kGrey);
      logo.put(x, y - 1, kGrey);
      logo.put(x, y + 1, kGrey);
    }
  }
}

// A four-pointed glint: white arms fading to light grey at the tips.
void PutGlint(platform::Picture& logo, int cx, int cy) {
  auto put = [&logo](int x, int y, platform::Cell c) {
    if (logo.contains(x, y)) logo.put(x, y, c);
  };
  for (int d = -4; d <= 4; ++d) {
    const platform::Cell c = std::abs(d) < 3 ? kWhite : kLightGrey;
    put(cx + d, cy, c);
    put(cx, cy + d, c);
  }
  for (int dy : {-1, 1})
    for (int dx : {-1, 1}) put(cx + dx, cy + dy, kLightGrey);
}

}  // namespace

platform::Picture AboutLogo() {
  const Word word = PlaceWord("AURALITH");
  const std::vector<std::uint8_t> mask = Coverage(word);
  auto letter = [&mask](int x, int y) {
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
           mask[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] != 0;
  };
  const double middle = word.top + word.height / 2;
  Ring ring;
  ring.centreY = middle + 5;

  platform::Picture logo(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    platform::Cell* row = logo.row(y);
    const double dy = std::abs(y - middle) / (word.height * 0.95);
    for (int x = 0; x < kWidth; ++x) {
      const double dx = std::abs(x - kWidth / 2) / 140.0;
      row[x] = Mix(x, y, std::max(0.0, 1 - dy * dy - dx * dx) * 0.55, kBlack, kBlue);
    }
  }
  PutStars(logo);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (const platform::Cell c = ring.at(x, y, false); c != platform::kTransparent) logo.put(x, y, c);

  constexpr int kShadow = 3;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (letter(x - kShadow, y - kShadow)) logo.put(x, y, kBlack);
      if (!letter(x, y))
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i)
            if (letter(x + i, y + j)) logo.put(x, y, kBlack);
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!letter(x, y)) continue;
      platform::Cell c = GoldAt(x, y, (y + 0.5 - word.top) / word.height);
      if (!letter(x, y - 1) || !letter(x - 1, y)) c = kWhite;  // the edges facing the light
      else if (!letter(x, y + 1) || !letter(x + 1, y)) c = kBrown;
      logo.put(x, y, c);
    }
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (const platform::Cell c = ring.at(x, y, true); c != platform::kTransparent) logo.put(x, y, c);

  // The glints sit on the first and the last letter's top corners.
  const int glintY = static_cast<int>(word.top) + 1;
  int first = kWidth, last = -1;
  for (int x = 0; x < kWidth; ++x)
    if (letter(x, glintY)) {
      first = std::min(first, x);
      last = std::max(last, x);
    }
  if (last >= 0) {
    PutGlint(logo, first + 1, glintY);
    PutGlint(logo, last - 1, glintY + 1);
  }
  logo.markAllDirty();
  return logo;
}

}  // namespace auralith::resources::art
