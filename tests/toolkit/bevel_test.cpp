#include "platform/toolkit/bevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/controls.h"
#include "platform/toolkit/form.h"
#include "support/headless_fixture.h"

namespace auralith::platform {
namespace {

constexpr int kTwipsPerPixel = 15;
const Cell kFace = FixedColour(7);
const Cell kBlackCell = FixedColour(0);
const Cell kGrey = FixedColour(8);
const Cell kWhite = FixedColour(15);

struct Colours {
  Cell topLeft, bottomRight;
};
const Colours kRaised{kWhite, kGrey};
const Colours kSunken{kGrey, kWhite};
const Colours kAllBlack{kBlackCell, kBlackCell};

// A window with nothing of its own: the routines draw on it as the setup windows do.
class TestForm : public Form {
 public:
  TestForm(Application& app, int widthPixels, int heightPixels, BorderStyle border = BorderStyle::None)
      : Form(app) {
    SetBorderStyle(border);
    Move(0, 0, widthPixels * kTwipsPerPixel, heightPixels * kTwipsPerPixel);
  }
};

// The colour a pixel on the ring with corners (l, t) and (r, b) shows: the
// top edge but its right end and the whole left edge in the top-and-left colour.
Cell RingCell(int x, int y, int l, int t, int r, Colours c) {
  return x == l || (y == t && x != r) ? c.topLeft : c.bottomRight;
}

// Compares every pixel of `s` with `expected`, naming the first few that differ.
::testing::AssertionResult SurfaceIs(const IndexedSurface& s, const std::function<Cell(int, int)>& expected) {
  std::ostringstream out;
  int wrong = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const Cell want = expected(x, y);
      if (s.at(x, y) == want) continue;
      if (++wrong <= 6)
        out << " (" << x << "," << y << "): 0x" << std::hex << s.at(x, y) << " want 0x" << want << std::dec;
    }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ:" << out.str();
}

// What a window shows after a bevel pass: `ringAt(d)` gives the colours of the
// ring at distance d from the client edge, or nothing for the face.
std::function<Cell(int, int)> FormFrame(const IndexedSurface& s, std::function<const Colours*(int)> ringAt) {
  const int w = s.width(), h = s.height();
  return [=](int x, int y) {
    const int d = std::min({x, y, w - 1 - x, h - 1 - y});
    const Colours* c = ringAt(d);
    return c == nullptr ? kFace : RingCell(x, y, d, d, w - 1 - d, *c);
  };
}

// The same around a control occupying pixels (l, t) to (r, b): ring i lies i pixels outside.
std::function<Cell(int, int)> ControlFrame(Control& c, std::function<const Colours*(int)> ringAt) {
  const PixelRect p = c.pixelRect();
  const int l = p.x, t = p.y, r = p.x + p.width - 1, b = p.y + p.height - 1;
  return [=](int x, int y) {
    const int i = std::max({l - x, x - r, t - y, y - b});
    const Colours* col = i > 0 ? ringAt(i) : nullptr;
    return col == nullptr ? kFace : RingCell(x, y, l - i, t - i, r + i, *col);
  };
}

struct BevelFixture : ::testing::Test {
  testing::HeadlessPlatform hp{[] {
    HeadlessBackend::Options o;
    o.width = 320;
    o.height = 240;
    o.twipsPerPixel = kTwipsPerPixel;
    return o;
  }()};
  Application app{hp.platform, "/c", false};

  // Owned here so that they outlive the labels the tests hold: a control leaves its form when it goes.
  std::vector<std::unique_ptr<TestForm>> forms;

  // A form cleared to its face colour, and a label on it at pixels (20, 18), 20 x 14.
  TestForm* FormWithLabel(std::unique_ptr<Label>& label) {
    TestForm* f = forms.emplace_back(std::make_unique<TestForm>(app, 60, 50)).get();
    label = std::make_unique<Label>(*f);
    label->setPixelRect({20, 18, 20, 14});
    f->Cls();
    return f;
  }
};

TEST_F(BevelFixture, SetupWindowFrameFromTheClientEdgeInward) {
  // From the setup windows' repaint: black outline, two raised rings, two
  // face pixels, two sunken rings. The window starts in twips with a wide pen.
  TestForm f(app, 60, 50);
  f.Cls();
  f.SetDrawWidth(3);
  DrawFormBevel(f, "raised", 2, 0);
  DrawFormBevel(f, "sunken", 2, 4);
  const IndexedSurface& s = f.drawingSurface();
  ASSERT_EQ(s.width(), 60);
  ASSERT_EQ(s.height(), 50);
  EXPECT_TRUE(SurfaceIs(s, FormFrame(s, [](int d) -> const Colours* {
                          if (d == 0) return &kAllBlack;
                          if (d == 1 || d == 2) return &kRaised;
                          if (d == 5 || d == 6) return &kSunken;
                          return nullptr;
                        })));
  EXPECT_EQ(f.scaleMode(), ScaleMode::Twips);
  EXPECT_EQ(f.DrawWidth(), 3);
}

TEST_F(BevelFixture, DrawingStateIsRestoredAfterEitherRoutine) {
  struct Case {
    ScaleMode scale;
    int width;
  };
  for (const Case c : {Case{ScaleMode::Twips, 3}, Case{ScaleMode::Pixels, 1}, Case{ScaleMode::Pixels, 2},
                       Case{ScaleMode::Twips, 1}}) {
    std::unique_ptr<Label> label;
    auto f = FormWithLabel(label);
    f->SetScaleMode(c.scale);
    f->SetDrawWidth(c.width);
    DrawFormBevel(*f, "sunken", 2, 4);
    EXPECT_EQ(f->scaleMode(), c.scale) << c.width;
    EXPECT_EQ(f->DrawWidth(), c.width);
    DrawControlBevel(*label, "raised", 3);
    EXPECT_EQ(f->scaleMode(), c.scale) << c.width;
    EXPECT_EQ(f->DrawWidth(), c.width);
    // Whatever the window's own settings, the control's rings sit in pixels, one pixel wide.
    const IndexedSurface& s = f->drawingSurface();
    EXPECT_EQ(s.at(19, 17), kWhite) << "ring 1 top-left";
    EXPECT_EQ(s.at(40, 17), kGrey) << "ring 1 top-right";
    EXPECT_EQ(s.at(16, 14), kBlackCell) << "black ring at distance 4";
    EXPECT_EQ(s.at(15, 13), kFace) << "nothing at distance 5";
    EXPECT_EQ(s.at(25, 19), kFace) << "the control's inside is left alone";
  }
}

TEST_F(BevelFixture, FormDepthAndInsetAreClamped) {
  struct Case {
    int depth, inset, rings, firstDistance;
  };
  for (const Case c : {Case{0, 0, 1, 1}, Case{-4, -3, 1, 1}, Case{1, 0, 1, 1}, Case{3, 12, 3, 9}, Case{9, 2, 8, 3},
                       Case{32000, 8, 8, 9}, Case{2, -32000, 2, 1}}) {
    TestForm f(app, 60, 50);
    f.Cls();
    DrawFormBevel(f, "raised", c.depth, c.inset);
    const IndexedSurface& s = f.drawingSurface();
    EXPECT_TRUE(SurfaceIs(s, FormFrame(s,
                                       [&](int d) -> const Colours* {
                                         if (d == 0) return &kAllBlack;
                                         return d >= c.firstDistance && d < c.firstDistance + c.rings ? &kRaised
                                                                                                      : nullptr;
                                       })))
        << "depth " << c.depth << " inset " << c.inset;
  }
}

TEST_F(BevelFixture, NoBorderOutlineCoversTheWholeClientEdge) {
  // Odd and even sizes: the outline's lines end on the last row and column.
  for (const auto& [w, h] : {std::pair{41, 27}, std::pair{40, 30}, std::pair{20, 20}}) {
    TestForm f(app, w, h);
    f.Cls();
    DrawFormBevel(f, "sunken", 1, 8);
    const IndexedSurface& s = f.drawingSurface();
    EXPECT_TRUE(SurfaceIs(s, FormFrame(s,
                                       [](int d) -> const Colours* {
                                         if (d == 0) return &kAllBlack;
                                         return d == 9 ? &kSunken : nullptr;
                                       })))
        << w << " x " << h;
  }
}

TEST_F(BevelFixture, StyleIgnoresCaseAndAnythingElseIsBlack) {
  struct Case {
    const char* style;
    const Colours* colours;
  };
  for (const Case c :
       {Case{"sunken", &kSunken}, Case{"Sunken", &kSunken}, Case{"SUNKEN", &kSunken}, Case{"raised", &kRaised},
        Case{"RAISED", &kRaised}, Case{"rAiSeD", &kRaised}, Case{"", &kAllBlack}, Case{"raise", &kAllBlack},
        Case{"raised ", &kAllBlack}, Case{"groove", &kAllBlack}}) {
    std::unique_ptr<Label> label;
    auto f = FormWithLabel(label);
    DrawFormBevel(*f, c.style, 2, 0);
    DrawControlBevel(*label, c.style, 2);
    const IndexedSurface& s = f->drawingSurface();
    const auto onForm = FormFrame(s, [&](int d) -> const Colours* {
      if (d == 0) return &kAllBlack;
      return d == 1 || d == 2 ? c.colours : nullptr;
    });
    const auto aroundLabel =
        ControlFrame(*label, [&](int i) -> const Colours* { return i <= 2 ? c.colours : nullptr; });
    EXPECT_TRUE(SurfaceIs(s,
                          [&](int x, int y) {
                            const Cell near = aroundLabel(x, y);
                            return near != kFace ? near : onForm(x, y);
                          }))
        << "'" << c.style << "'";
  }
}

TEST_F(BevelFixture, ControlDepthIsClampedAndDeepBandsGetABlackRing) {
  struct Case {
    int depth, rings;
    bool blackRing;
  };
  for (const Case c : {Case{0, 1, false}, Case{-7, 1, false}, Case{1, 1, false}, Case{2, 2, false},
                       Case{3, 3, true}, Case{8, 8, true}, Case{9, 8, true}, Case{32000, 8, true}}) {
    std::unique_ptr<Label> label;
    auto f = FormWithLabel(label);
    DrawControlBevel(*label, "sunken", c.depth);
    EXPECT_TRUE(SurfaceIs(f->drawingSurface(), ControlFrame(*label,
                                                            [&](int i) -> const Colours* {
                                                              if (i <= c.rings) return &kSunken;
                                                              return c.blackRing && i == c.rings + 1 ? &kAllBlack
                                                                                                     : nullptr;
                                                            })))
        << "depth " << c.depth;
  }
}

TEST_F(BevelFixture, CornersOfEveryRing) {
  // Top-right in the bottom-and-right colour, bottom-left in the top-and-left colour.
  std::unique_ptr<Label> label;
  auto f = FormWithLabel(label);
  DrawControlBevel(*label, "raised", 4);
  const IndexedSurface& s = f->drawingSurface();
  const int l = 20, t = 18, r = 39, b = 31;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.at(l - i, t - i), kWhite) << i;
    EXPECT_EQ(s.at(r + i, t - i), kGrey) << i;
    EXPECT_EQ(s.at(r + i, b + i), kGrey) << i;
    EXPECT_EQ(s.at(l - i, b + i), kWhite) << i;
  }
  TestForm g(app, 30, 24);
  g.Cls();
  DrawFormBevel(g, "sunken", 3, 0);
  const IndexedSurface& gs = g.drawingSurface();
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(gs.at(d, d), kGrey) << d;
    EXPECT_EQ(gs.at(29 - d, d), kWhite) << d;
    EXPECT_EQ(gs.at(29 - d, 23 - d), kWhite) << d;
    EXPECT_EQ(gs.at(d, 23 - d), kGrey) << d;
  }
}

TEST_F(BevelFixture, FramedWindowHasNoOutlineAndItsFirstRingOnTheClientEdge) {
  for (const BorderStyle border : {BorderStyle::FixedSingle, BorderStyle::Sizable, BorderStyle::FixedDialog}) {
    for (const int inset : {0, 3}) {
      TestForm f(app, 90, 80, border);
      f.Cls();
      DrawFormBevel(f, "raised", 2, inset);
      const IndexedSurface& s = f.drawingSurface();
      ASSERT_EQ(s.width(), f.clientRect().width);
      ASSERT_EQ(s.height(), f.clientRect().height);
      EXPECT_TRUE(SurfaceIs(
          s,
          FormFrame(s, [&](int d) -> const Colours* { return d >= inset && d < inset + 2 ? &kRaised : nullptr; })))
          << "border " << static_cast<int>(border) << " inset " << inset;
    }
  }
}

TEST_F(BevelFixture, UnknownBorderStyleDrawsNothing) {
  TestForm f(app, 60, 50, static_cast<BorderStyle>(5));
  f.Cls();
  f.SetDrawWidth(2);
  DrawFormBevel(f, "raised", 2, 0);
  EXPECT_TRUE(SurfaceIs(f.drawingSurface(), [](int, int) { return kFace; }));
  EXPECT_EQ(f.DrawWidth(), 2);
  EXPECT_EQ(f.scaleMode(), ScaleMode::Twips);
}

// A small setup-style window: both frames, a sunken panel and a raised label.
class DemoForm : public Form {
 public:
  explicit DemoForm(Application& app) : Form(app), title(*this), panel(*this) {
    SetBorderStyle(BorderStyle::None);
    Move(40 * kTwipsPerPixel, 30 * kTwipsPerPixel, 240 * kTwipsPerPixel, 160 * kTwipsPerPixel);
    title.setPixelRect({24, 20, 192, 20});
    title.SetCaption("Bevelled label");
    title.SetAlignment(Alignment::Center);
    panel.setPixelRect({24, 56, 192, 76});
    panel.SetBackColor(kFace);
  }
  void Form_Paint() override {
    DrawFormBevel(*this, "raised", 2, 0);
    DrawFormBevel(*this, "sunken", 2, 4);
    DrawControlBevel(title, "raised", 1);
    DrawControlBevel(panel, "sunken", 2);
  }
  Label title;
  PictureBox panel;
};

TEST_F(BevelFixture, DemoWindowOnTheScreen) {
  DemoForm f(app);
  f.Show(false);
  f.Cls();
  f.deliverPaint();
  f.compose();
  Display& display = hp.platform.display();
  const IndexedSurface& screen = display.windows().compose(display.screen());
  // The window sits at (40, 30): its outline, raised band, face and sunken band on screen.
  EXPECT_EQ(screen.at(40, 60), kBlackCell);
  EXPECT_EQ(screen.at(41, 60), kWhite);
  EXPECT_EQ(screen.at(279, 60), kBlackCell);
  EXPECT_EQ(screen.at(278, 60), kGrey);
  EXPECT_EQ(screen.at(43, 60), kFace);
  EXPECT_EQ(screen.at(45, 60), kGrey);
  EXPECT_EQ(screen.at(40 + 23, 30 + 30), kWhite) << "the label's raised ring, left edge";
  EXPECT_EQ(screen.at(40 + 216, 30 + 30), kGrey) << "the label's raised ring, right edge";
  EXPECT_EQ(screen.at(40 + 22, 30 + 90), kGrey) << "the panel's sunken band, left edge";
  EXPECT_EQ(screen.at(40 + 217, 30 + 90), kWhite) << "the panel's sunken band, right edge";
  const auto path = std::filesystem::temp_directory_path() / "auralith-bevel-demo.png";
  EXPECT_TRUE(HeadlessBackend::WritePng(path, screen, display.colours())) << path;
}

}  // namespace
}  // namespace auralith::platform
