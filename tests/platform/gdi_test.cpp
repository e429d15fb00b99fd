// The drawing calls through device contexts: pens and their colours, object
// bookkeeping, raster modes, and the primitives as the modules call them.
#include <gtest/gtest.h>

#include <climits>

#include "platform/backends/headless/headless_backend.h"
#include "platform/display.h"
#include "platform/gdi/gdi.h"

namespace auralith::platform {
namespace {

class GdiDrawing : public ::testing::Test {
 protected:
  // The size is a parameter so that a derived fixture can run the same drawing setup on a much
  // larger surface. The context is bound to the surface in the body, after all members exist.
  explicit GdiDrawing(int width = 16, int height = 12) : surface(width, height) {
    gdi.InitContext(dc, &surface, true);
  }

  // The pen protocol: create, select, draw, select back, delete.
  template <class Draw>
  void WithPen(ColorRef colour, Draw draw) {
    // The old pen has to go back before the delete, because DeleteObject refuses a pen that is
    // still selected. A failed ASSERT here leaves only this helper, so the calling test goes on.
    const Handle pen = gdi.CreatePen(PS_SOLID, 0, colour);
    const Handle old = gdi.SelectObject(&dc, pen);
    draw();
    gdi.SelectObject(&dc, old);
    ASSERT_TRUE(gdi.DeleteObject(pen));
  }

  // The order of these members matters: Display is built on the backend and Gdi on the display, so
  // each must be constructed after, and destroyed before, the one it uses.
  HeadlessBackend backend;
  Display display{backend};
  Gdi gdi{display};
  IndexedSurface surface;
  DeviceContext dc;
};

TEST_F(GdiDrawing, PalettePensPaintTheirIndex) {
  for (int n : {0, 1, 44, 255}) {
    WithPen(PALETTEINDEX(n), [&] {
      gdi.MoveTo(&dc, 0, n % 12);
      gdi.LineTo(&dc, 16, n % 12);
    });
    EXPECT_EQ(surface.at(3, n % 12), PaletteCell(n)) << n;
  }
  // Wrapping a module's value into 0..255 is the caller's job; the macro keeps the low byte.
  WithPen(PALETTEINDEX(-1 & 0xFF), [&] {
    gdi.SetROP2(&dc, R2_COPYPEN);
    gdi.Ellipse(&dc, 0, 0, 3, 3);
  });
  EXPECT_EQ(surface.at(1, 0), PaletteCell(255));
}

TEST_F(GdiDrawing, LineToLeavesTheEndOutAndMovesThePosition) {
  WithPen(PALETTEINDEX(9), [&] {
    gdi.MoveTo(&dc, 1, 1);
    gdi.LineTo(&dc, 5, 1);
    gdi.LineTo(&dc, 5, 4);
  });
  EXPECT_EQ(surface.at(1, 1), PaletteCell(9));
  EXPECT_EQ(surface.at(4, 1), PaletteCell(9));
  EXPECT_EQ(surface.at(5, 1), PaletteCell(9));  // start of the second line
  EXPECT_EQ(surface.at(5, 3), PaletteCell(9));
  EXPECT_EQ(surface.at(5, 4), kBlack);  // end of the second line
  EXPECT_EQ(dc.x, 5);
  EXPECT_EQ(dc.y, 4);
}

TEST_F(GdiDrawing, PensAreCountedUntilDeletedAndASelectedPenStays) {
  // Counts are compared with this baseline, so the test does not depend on how many objects are
  // alive at the start.
  const std::size_t before = gdi.liveObjectCount();
  const Handle pen = gdi.CreatePen(PS_SOLID, 0, PALETTEINDEX(3));
  const Handle other = gdi.CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
  EXPECT_EQ(gdi.liveObjectCount(), before + 2);
  const Handle old = gdi.SelectObject(&dc, pen);
  EXPECT_FALSE(gdi.DeleteObject(pen));
  EXPECT_EQ(gdi.liveObjectCount(), before + 2);
  EXPECT_FALSE(gdi.DeleteObject(old));  // a stock pen is never deleted
  // SelectObject returns the pen it replaces. Getting this pen back shows that the refused delete
  // left it selected.
  EXPECT_EQ(gdi.SelectObject(&dc, old), pen);
  EXPECT_TRUE(gdi.DeleteObject(pen));
  EXPECT_FALSE(gdi.DeleteObject(pen));  // already gone
  EXPECT_TRUE(gdi.DeleteObject(other));
  EXPECT_EQ(gdi.liveObjectCount(), before);
}

TEST_F(GdiDrawing, XorModeMixesIndicesButSetPixelIgnoresIt) {
  // The raster mode belongs to the context and not to the pen, so it stays in force while the two
  // pens come and go.
  gdi.SetROP2(&dc, R2_XORPEN);
  WithPen(PALETTEINDEX(0x0F), [&] {
    gdi.MoveTo(&dc, 0, 2);
    gdi.LineTo(&dc, 8, 2);
  });
  WithPen(PALETTEINDEX(0xF0), [&] {
    gdi.MoveTo(&dc, 3, 0);
    gdi.LineTo(&dc, 3, 8);
  });
  // 0x0F ^ 0xF0 = 0xFF where the lines cross, and the result is still a palette cell. Over black,
  // the next check, the pen's own index comes out.
  EXPECT_EQ(surface.at(3, 2), PaletteCell(0xFF));
  EXPECT_EQ(surface.at(1, 2), PaletteCell(0x0F));
  gdi.SetPixel(&dc, 3, 2, PALETTEINDEX(0x0F));
  EXPECT_EQ(surface.at(3, 2), PaletteCell(0x0F));  // replaced, not mixed
  gdi.SetPixel(&dc, 9, 9, RGB(255, 255, 0));
  EXPECT_EQ(surface.at(9, 9), FixedColour(14));
  // SetPixel has already put 0x0F at (3,2). A line still drawn in XOR mode would turn that index
  // into 0x0F ^ 0x0F = 0, so the last check fails if the mode does not switch back.
  gdi.SetROP2(&dc, R2_COPYPEN);
  WithPen(PALETTEINDEX(0x0F), [&] {
    gdi.MoveTo(&dc, 0, 2);
    gdi.LineTo(&dc, 8, 2);
  });
  EXPECT_EQ(surface.at(3, 2), PaletteCell(0x0F));
}

TEST_F(GdiDrawing, ShapesUseTheSelectedPen) {
  WithPen(PALETTEINDEX(77), [&] {
    gdi.Ellipse(&dc, 7, 5, 0, 0);  // corners in either order
    gdi.Arc(&dc, 0, 0, 11, 11, 11, 5, 5, 0);
  });
  EXPECT_EQ(surface.at(3, 0), PaletteCell(77));   // ellipse top
  EXPECT_EQ(surface.at(10, 5), PaletteCell(77));  // arc start
  EXPECT_EQ(surface.at(5, 0), kBlack);            // arc end
  EXPECT_EQ(dc.x, 0);                             // Arc leaves the position alone
}

TEST_F(GdiDrawing, SourceInvertBlockFlickersAway) {
  // The pattern mixes black, palette and fixed-colour cells, so the XOR has to be reversible for
  // each kind and for combinations of them.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x)
      surface.put(x, y, (x + y) % 3 == 0 ? kBlack : (x % 2 ? PaletteCell(x * y) : FixedColour(y)));
  const IndexedSurface before = surface;
  // The source covers x 1..5, y 1..4 and the target x 9..13, y 6..9. They do not overlap, so the
  // second call XORs in the same source cells and cancels the first.
  EXPECT_TRUE(gdi.BitBlt(&dc, 9, 6, 5, 4, &dc, 1, 1, SRCINVERT));
  // Without this check, a BitBlt that did nothing would also pass the comparison with the saved
  // surface below.
  bool changed = false;
  for (int y = 6; y < 10; ++y)
    for (int x = 9; x < 14; ++x) changed |= surface.at(x, y) != before.at(x, y);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(gdi.BitBlt(&dc, 9, 6, 5, 4, &dc, 1, 1, SRCINVERT));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(surface.at(x, y), before.at(x, y));
  EXPECT_FALSE(gdi.BitBlt(&dc, 0, 0, 2, 2, &dc, 4, 4, 0x00EE0086));  // unsupported rop
}

class GdiScreen : public GdiDrawing {
 protected:
  // Twice 3840x2160 in both directions, so that line ends such as (7679, 4319) can still lie on
  // the surface.
  GdiScreen() : GdiDrawing(7680, 4320) {}
};

TEST_F(GdiScreen, HugeCoordinatesDoNotCrash) {
  // The line bursts of a 4K screen, and beyond.
  const int cx = 3839, cy = 2159;
  WithPen(PALETTEINDEX(200), [&] {
    // The ends run far outside as i grows: at the last step, i = 2135, the first line ends at x =
    // 3839 - 42700 = -38861 and the second at y = 2159 + 42700 = 44859.
    for (int i = 1; i <= cy; i += 97) {
      gdi.MoveTo(&dc, cx - i, cy);
      gdi.LineTo(&dc, cx - 20 * i, 4319);
      gdi.MoveTo(&dc, cx, cy + i);
      gdi.LineTo(&dc, 7679, cy + 20 * i);
    }
    // The distance from INT_MIN to INT_MAX is 4294967295, which does not fit an int, so plain int
    // subtraction would overflow.
    gdi.MoveTo(&dc, INT_MIN, INT_MAX);
    gdi.LineTo(&dc, INT_MAX, INT_MIN);
    gdi.Ellipse(&dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    gdi.Arc(&dc, INT_MIN / 2, -5, INT_MAX / 2, 9000, INT_MAX, 0, INT_MIN, 0);
    gdi.Arc(&dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, 0, 0, 1);
  });
  // These two cells are the start points of the lines for i = 1.
  EXPECT_EQ(surface.at(cx - 1, cy), PaletteCell(200));
  EXPECT_EQ(surface.at(cx, cy + 1), PaletteCell(200));
  EXPECT_EQ(dc.x, INT_MAX);
}

}  // namespace
}  // namespace auralith::platform
