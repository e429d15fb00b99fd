// How the window stack becomes Wayland toplevels: windows inside another are
// composed into its view, others get views of their own, only changed rows are
// composed again, and input on a view lands in the window that shows there.
#include "platform/backends/sdl/wayland_toplevels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using auralith::platform::Cell;
using auralith::platform::PixelRect;
using auralith::platform::ScreenWindow;
using auralith::platform::sdl::WaylandToplevels;

// A visible window filled with `fill`, with one cell per row/column telling
// where it is: cell (x, y) = fill + y * 100 + x.
std::unique_ptr<ScreenWindow> Window(PixelRect rect, int fill, bool native = false) {
  auto w = std::make_unique<ScreenWindow>();
  w->rect = rect;
  w->visible = true;
  w->nativeResolution = native;
  w->cells.resize(rect.width, rect.height);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) w->cells.put(x, y, static_cast<Cell>(fill + y * 100 + x));
  }
  w->cells.clearDirty();
  return w;
}

TEST(WaylandToplevels, WindowsInsideAnotherAreDrawnIntoItsViewOthersStandAlone) {
  WaylandToplevels t;
  auto saver = Window({0, 0, 40, 30}, 0, true);
  auto prompt = Window({10, 5, 8, 6}, 5000);
  auto outside = Window({35, 25, 10, 10}, 9000);  // pokes out of the saver

  const std::vector<ScreenWindow*> alone = t.follow({saver.get()}, 1);
  ASSERT_EQ(alone.size(), 1u);
  ScreenWindow* view = alone[0];
  EXPECT_EQ(view->rect, saver->rect);
  EXPECT_TRUE(view->nativeResolution);
  EXPECT_EQ(view->cells.at(12, 7), saver->cells.at(12, 7));
  EXPECT_FALSE(saver->layoutChanged);

  const std::vector<ScreenWindow*> withPrompt = t.follow({saver.get(), prompt.get(), outside.get()}, 1);
  ASSERT_EQ(withPrompt.size(), 2u);
  EXPECT_EQ(withPrompt[0], view) << "the saver keeps its toplevel when the prompt opens";
  EXPECT_EQ(withPrompt[1]->rect, outside->rect);
  EXPECT_EQ(t.viewOf(prompt.get()), view);
  EXPECT_EQ(t.viewOf(outside.get()), withPrompt[1]);
  struct Case {
    int x, y;
    Cell expected;
  } cases[] = {
      {10, 5, 5000},  {17, 10, 5000 + 5 * 100 + 7},  // the prompt's corners
      {9, 5, 509},    {18, 10, 1018},                // the saver just beside them
      {35, 25, 2535},                                // the other window is not drawn into the saver
  };
  for (const Case& c : cases) EXPECT_EQ(view->cells.at(c.x, c.y), c.expected) << c.x << "," << c.y;

  prompt->visible = false;
  const std::vector<ScreenWindow*> closed = t.follow({saver.get(), prompt.get(), outside.get()}, 1);
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[0]->cells.at(10, 5), saver->cells.at(10, 5)) << "the saver shows again where the prompt was";
  EXPECT_EQ(t.viewOf(prompt.get()), nullptr);
}

TEST(WaylandToplevels, ADialogAtTheUiScaleFillsScaleSquaresOfANativeRoot) {
  WaylandToplevels t;
  auto saver = Window({0, 0, 64, 48}, 0, true);
  auto prompt = Window({5, 4, 3, 2}, 7000);  // display pixels 10..15 x 8..11
  const ScreenWindow* view = t.follow({saver.get(), prompt.get()}, 2)[0];
  for (int y = 8; y < 12; ++y) {
    for (int x = 10; x < 16; ++x) {
      EXPECT_EQ(view->cells.at(x, y), prompt->cells.at((x - 10) / 2, (y - 8) / 2)) << x << "," << y;
    }
  }
  EXPECT_EQ(view->cells.at(9, 8), saver->cells.at(9, 8));
  EXPECT_EQ(view->cells.at(16, 11), saver->cells.at(16, 11));

  // Input: inside the prompt in its own (logical) units, elsewhere in the saver's.
  int x = 0, y = 0;
  ASSERT_TRUE(t.stackPoint(view, 13, 9, x, y));
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 4);
  ASSERT_TRUE(t.stackPoint(view, 40, 30, x, y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  EXPECT_FALSE(t.stackPoint(saver.get(), 1, 1, x, y)) << "only views are ours";
}

TEST(WaylandToplevels, OnlyTheRowsThatChangedAreComposedAgain) {
  WaylandToplevels t;
  auto dialog = Window({100, 50, 30, 20}, 0);
  auto box = Window({110, 60, 6, 4}, 4000);  // view rows 10..13
  ScreenWindow* view = t.follow({dialog.get(), box.get()}, 1)[0];
  EXPECT_EQ(view->rect, dialog->rect);

  t.follow({dialog.get(), box.get()}, 1);
  EXPECT_FALSE(view->cells.dirty()) << "nothing changed, nothing to convert";

  box->cells.put(2, 1, 1);
  box->cells.markDirty(1, 1);
  t.follow({dialog.get(), box.get()}, 1);
  EXPECT_EQ(view->cells.dirtyTop(), 11);
  EXPECT_EQ(view->cells.dirtyBottom(), 11);
  EXPECT_EQ(view->cells.at(12, 11), 1);
  box->cells.clearDirty();

  // The dialog redraws a row under the box: the box stays on top of it.
  for (int x = 0; x < 30; ++x) dialog->cells.put(x, 12, 3);
  dialog->cells.markDirty(12, 12);
  t.follow({dialog.get(), box.get()}, 1);
  EXPECT_EQ(view->cells.dirtyTop(), 12);
  EXPECT_EQ(view->cells.dirtyBottom(), 12);
  EXPECT_EQ(view->cells.at(9, 12), 3);
  EXPECT_EQ(view->cells.at(10, 12), box->cells.at(0, 2));
}

}  // namespace

#include "platform/backends/sdl/wayland_session.h"

namespace {

using auralith::platform::sdl::WaylandGlobals;
using auralith::platform::sdl::WaylandProblem;

TEST(WaylandCompositorCheck, NamesEveryMissingGlobalInOneLine) {
  const std::vector<std::string> all{"wl_compositor", "wl_shm", "xdg_wm_base", "wl_seat", "wl_output"};
  struct Case {
    std::vector<std::string> offered;
    std::string expected;
  } cases[] = {
      {all, ""},
      {{"wl_compositor", "wl_shm", "xdg_wm_base", "wl_output"},
       "display: the Wayland compositor on wayland-9 offers no wl_seat (a seat, for keyboard and pointer), which "
       "auralith needs"},
      {{"wl_compositor", "wl_seat"},
       "display: the Wayland compositor on wayland-9 offers no wl_shm (shared-memory buffers), xdg_wm_base (the "
       "desktop shell, for windows), which auralith needs"},
  };
  for (const Case& c : cases) {
    const std::string line = WaylandProblem(WaylandGlobals{c.offered}, "wayland-9");
    EXPECT_EQ(line, c.expected);
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
}

}  // namespace
