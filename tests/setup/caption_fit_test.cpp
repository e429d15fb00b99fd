// The setup dialog as it shows on screens from 640 x 480 to 3840 x 2160, with
// the program's own pictures and fonts: every caption is found whole on the
// dialog (its own rendering, pixel for pixel, inside its control), no picture
// has an opaque pixel over a caption, the metal lamps stand apart, and the
// labels on the raised plates stay inside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/setup_mode.h"
#include "platform/fonts/access_key.h"
#include "platform/toolkit/application.h"
#include "setup/setup_form.h"
#include "support/headless_fixture.h"

namespace auralith::setup {
namespace {

using platform::Cell;
using platform::Control;
using platform::FixedColour;
using platform::PixelRect;

struct Screen {
  int width, height;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << 'x' << s.height; }
constexpr Screen kScreens[] = {{640, 480}, {800, 600}, {1024, 768}, {1920, 1080}, {3840, 2160}};

struct Point {
  int x, y;
};

// Where a caption was found on the window: its glyph pixels' bounding box.
struct Found {
  PixelRect box;
};

// A caption as its font draws it, alone: the pixels it sets, from its line
// box's top-left corner.
std::vector<Point> GlyphPixels(const platform::Font& font, const std::string& text) {
  const int pad = 4;
  platform::IndexedSurface s(font.textWidth(text) + 2 * pad, font.height() + 2 * pad);
  s.fill(platform::kTransparent);
  font.draw(s, pad, pad, text, FixedColour(0));
  std::vector<Point> out;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.at(x, y) == FixedColour(0)) out.push_back({x - pad, y - pad});
  return out;
}

bool Inside(const PixelRect& outer, const PixelRect& r) {
  return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
         r.y + r.height <= outer.y + outer.height;
}

// Looks for the whole caption in `area` of the window's cells, in `colour`.
std::optional<Found> FindCaption(const platform::IndexedSurface& cells, const PixelRect& area,
                                 const std::vector<Point>& glyph, Cell colour) {
  if (glyph.empty()) return std::nullopt;
  int minX = glyph[0].x, maxX = minX, minY = glyph[0].y, maxY = minY;
  for (const Point& p : glyph) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Offsets that keep every glyph pixel inside the area.
  for (int oy = area.y - minY; oy + maxY < area.y + area.height; ++oy) {
    for (int ox = area.x - minX; ox + maxX < area.x + area.width; ++ox) {
      bool all = true;
      for (const Point& p : glyph) {
        if (cells.at(ox + p.x, oy + p.y) != colour) {
          all = false;
          break;
        }
      }
      if (all) return Found{{ox + minX, oy + minY, maxX - minX + 1, maxY - minY + 1}};
    }
  }
  return std::nullopt;
}

class CaptionFit : public ::testing::TestWithParam<Screen> {
 protected:
  CaptionFit()
      : hp([] {
          platform::HeadlessBackend::Options o;
          o.width = GetParam().width;
          o.height = GetParam().height;
          return o;
        }()),
        app(hp.platform, "/c", false) {}

  // The caption of `c` is on the window, whole, inside `area` (window pixels;
  // the control's own rectangle when not given).
  std::optional<Found> check(SetupForm& f, Control& c, const std::string& caption, Cell colour,
                             std::optional<PixelRect> area = std::nullopt) {
    const std::string text = platform::parseAccessKey(caption).text;
    const std::optional<Found> found =
        FindCaption(f.window().cells, area.value_or(f.clipRectOf(c)), GlyphPixels(c.font(), text), colour);
    EXPECT_TRUE(found.has_value()) << "\"" << text << "\" is not whole on the dialog at " << GetParam().width
                                   << "x" << GetParam().height;
    return found;
  }

  testing::HeadlessPlatform hp;
  platform::Application app;
};

TEST_P(CaptionFit, EveryCaptionWholeAndUncovered) {
  SetupForm f(app, app::OptionPicturesFromResources());
  f.Show(false);
  f.PasswordOn = true;  // " Set PassWord..." enabled: its caption in black
  f.OpenDoor();
  app.DoEvents();

  std::vector<std::pair<std::string, Found>> captions;
  auto expect = [&](Control& c, const std::string& text, Cell colour,
                    std::optional<PixelRect> area = std::nullopt) {
    if (auto found = check(f, c, text, colour, area)) captions.emplace_back(text, *found);
  };
  // Buttons draw their caption inside their 3-D edge.
  auto inner = [&](Control& c) {
    const PixelRect r = f.clipRectOf(c);
    return PixelRect{r.x + 3, r.y + 3, r.width - 6, r.height - 6};
  };
  expect(f.lblTitle, f.lblTitle.Caption(), FixedColour(4));
  for (platform::CommandButton* b : {&f.cmdOK, &f.cmdCancel, &f.cmdHelp, &f.cmdAbout, &f.cmdPassWord})
    expect(*b, b->Caption(), FixedColour(0), inner(*b));
  for (int i = 0; i <= 12; ++i)
    expect(f.cmdSaver(i), f.cmdSaver(i).Caption(), FixedColour(0), inner(f.cmdSaver(i)));
  expect(f.lblFast, f.lblFast.Caption(), FixedColour(4));
  expect(f.lblSlow, f.lblSlow.Caption(), FixedColour(4));
  expect(f.lblPassWord, f.lblPassWord.Caption(), FixedColour(0));

  // The metal labels end inside the metal plate, Fast and Slow inside the speed plate.
  const PixelRect panel = f.absoluteRect(f.picOptionBox);
  const int SW = f.picOptionBox.ScaleWidth(), SH = f.picOptionBox.ScaleHeight();
  const int plateLeft = panel.x + 1 + SW / 4, plateRight = plateLeft + SW / 2;
  for (int i = 0; i <= 2; ++i) {
    const auto found = check(f, f.lblMetal(i), f.lblMetal(i).Caption(), FixedColour(0));
    if (!found) continue;
    captions.emplace_back(f.lblMetal(i).Caption(), *found);
    EXPECT_GT(found->box.x, plateLeft);
    EXPECT_LT(found->box.x + found->box.width - 1, plateRight)
        << f.lblMetal(i).Caption() << " runs past its plate";
  }
  const int speedTop = panel.y + 1 + SH / 3, speedBottom = speedTop + SH / 3;
  for (const auto& [text, found] : captions) {
    if (text != "Fast" && text != "Slow") continue;
    EXPECT_GT(found.box.x, plateLeft);
    EXPECT_LT(found.box.x + found.box.width - 1, plateRight);
    EXPECT_GT(found.box.y, speedTop);
    EXPECT_LT(found.box.y + found.box.height - 1, speedBottom);
  }

  // No opaque pixel of a picture lies over a caption.
  std::vector<platform::Image*> pictures{&f.imgSpeedButn, &f.imgPassWordButn, &f.imgDoorButn};
  for (int i = 0; i <= f.imgMetalButn.UBound(); ++i) pictures.push_back(&f.imgMetalButn(i));
  std::vector<PixelRect> opaque;  // of each picture, as shown
  for (platform::Image* image : pictures) {
    const PixelRect at = f.absoluteRect(*image), clip = f.clipRectOf(*image);
    const platform::IndexedSurface& cells = image->cells();
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int y = 0; y < cells.height(); ++y) {
      for (int x = 0; x < cells.width(); ++x) {
        const int sx = at.x + x, sy = at.y + y;
        if (cells.at(x, y) == platform::kTransparent || !Inside(clip, {sx, sy, 1, 1})) continue;
        x0 = std::min(x0, sx), y0 = std::min(y0, sy), x1 = std::max(x1, sx), y1 = std::max(y1, sy);
        for (const auto& [text, found] : captions)
          ASSERT_FALSE(Inside(found.box, {sx, sy, 1, 1}))
              << "a picture covers \"" << text << "\" at " << sx << "," << sy << " on " << GetParam().width << "x"
              << GetParam().height;
      }
    }
    opaque.push_back(x0 <= x1 ? PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1} : PixelRect{0, 0, 0, 0});
  }
  // The three metal lamps: at least one pixel of panel between two of them.
  for (std::size_t a = 3; a < opaque.size(); ++a)
    for (std::size_t b = a + 1; b < opaque.size(); ++b)
      EXPECT_LT(opaque[a].y + opaque[a].height, opaque[b].y) << "lamps " << a - 3 << " and " << b - 3 << " touch";
}

TEST_P(CaptionFit, EachModuleCaptionFitsInBold) {
  SetupForm f(app, app::OptionPicturesFromResources());
  f.Show(false);
  for (int i = 0; i <= 12; ++i) {
    f.cmdSaver_Click(i);
    app.DoEvents();
    const PixelRect r = f.clipRectOf(f.cmdSaver(i));
    check(f, f.cmdSaver(i), f.cmdSaver(i).Caption(), FixedColour(0),
          PixelRect{r.x + 3, r.y + 3, r.width - 6, r.height - 6});
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CaptionFit, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& screen) {
                           return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height);
                         });

}  // namespace
}  // namespace auralith::setup
