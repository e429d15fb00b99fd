// Hosted mode's presentation on a private Xvfb: what the host's window shows
// after each present, read back from the server, and how many tiles each
// present sent, through shared memory and through XPutImage, on the host's
// own depth and on a 32-bit visual.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/x11host/x11host_backend.h"
#include "platform/colour_table.h"
#include "platform/surface.h"
#include "sdl/x_host_window.h"
#include "sdl/xvfb_server.h"

namespace {

using auralith::platform::ColourTable;
using auralith::platform::FixedCell;
using auralith::platform::IndexedSurface;
using auralith::platform::kTileSize;
using auralith::platform::PaletteCell;
using auralith::platform::Rgb;
using auralith::platform::X11HostBackend;
using auralith::testing::HostWindow;
using auralith::testing::ScreenImage;
using auralith::testing::XvfbServer;

constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr int kTilesAcross = (kWidth + kTileSize - 1) / kTileSize;
constexpr int kTilesDown = (kHeight + kTileSize - 1) / kTileSize;

struct Way {
  const char* name;
  bool sharedMemory;
  int depth;  // 0: the root's
};

std::vector<std::uint32_t> Expected(const IndexedSurface& cells, const ColourTable& colours) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < cells.height(); ++y) {
    for (int x = 0; x < cells.width(); ++x) out.push_back(colours.packed(cells.at(x, y)));
  }
  return out;
}

class HostedPresentTest : public ::testing::TestWithParam<Way> {
 protected:
  static void SetUpTestSuite() { server_ = new XvfbServer("640x480x24"); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_->running()) GTEST_SKIP() << "no Xvfb: " << server_->failure();
    ::setenv("DISPLAY", server_->display().c_str(), 1);
    if (GetParam().sharedMemory) {
      ::unsetenv("AURALITH_NO_SHM");
    } else {
      ::setenv("AURALITH_NO_SHM", "1", 1);
    }
  }

  // What the window shows once the server has caught up with what was sent
  // (the backend's requests and the test's read go over two connections).
  bool Shows(const HostWindow& window, const std::vector<std::uint32_t>& expected) const {
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (window.grab().pixels == expected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  static XvfbServer* server_;
};

XvfbServer* HostedPresentTest::server_ = nullptr;

// Each tile holds an entry of its own (1 + its number), and tile 0 also
// entry 200 at a few cells.
void PaintTiles(IndexedSurface& cells) {
  for (int y = 0; y < cells.height(); ++y) {
    for (int x = 0; x < cells.width(); ++x) {
      const int tile = (y / kTileSize) * kTilesAcross + x / kTileSize;
      cells.put(x, y, (x + y) % 3 == 0 ? FixedCell(9) : PaletteCell(1 + tile));
    }
  }
  for (int x = 10; x < 20; ++x) cells.put(x, 5, PaletteCell(200));
  cells.markAllDirty();
}

TEST_P(HostedPresentTest, ShowsExactlyTheCellsAndSendsOnlyTheTilesThatChanged) {
  HostWindow window(server_->display(), kWidth, kHeight, GetParam().depth);
  ASSERT_TRUE(window.ready());
  X11HostBackend backend(window.id());
  ASSERT_EQ(backend.sharedMemory(), GetParam().sharedMemory);
  ASSERT_EQ(backend.displayInfo().width, kWidth);

  ColourTable colours;
  for (int i = 0; i < 256; ++i) {
    colours.setPaletteEntry(i, Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 77});
  }
  IndexedSurface cells(kWidth, kHeight);
  PaintTiles(cells);

  struct Step {
    const char* what;
    std::function<void()> change;
    std::uint64_t tiles;
  };
  const std::vector<Step> steps = {
      {"the first frame: every tile", [] {}, std::uint64_t{kTilesAcross} * kTilesDown},
      {"nothing changed", [] {}, 0},
      {"a few cells drawn inside one tile",
       [&] {
         for (int x = 70; x < 80; ++x) cells.put(x, 70, FixedCell(12));
         cells.markDirty(70, 70, 79, 70);
       },
       1},
      {"cells drawn across two tiles",
       [&] {
         for (int x = 120; x < 140; ++x) cells.put(x, 130, PaletteCell(3));
         cells.markDirty(120, 130, 139, 130);
       },
       2},
      {"one entry that one tile holds",
       [&] {
         colours.setPaletteEntry(1 + 7, Rgb{255, 0, 0});
       },
       1},
      {"entry 200, in tile 0 only, and entry 3, in tile 2 and where it was drawn",
       [&] {
         colours.setPaletteEntry(200, Rgb{0, 255, 0});
         colours.setPaletteEntry(3, Rgb{0, 0, 255});
       },
       1 + 1 + 2},
      {"an entry set to the colour it shows",
       [&] {
         colours.setPaletteEntry(1 + 7, Rgb{255, 0, 0});
       },
       0},
      {"an entry no cell holds",
       [&] {
         colours.setPaletteEntry(250, Rgb{1, 2, 3});
       },
       0},
      {"every entry",
       [&] {
         for (int i = 0; i < 256; ++i) colours.setPaletteEntry(i, Rgb{9, 9, static_cast<std::uint8_t>(i)});
       },
       std::uint64_t{kTilesAcross} * kTilesDown},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::uint64_t before = backend.tilesSent();
    backend.present(cells, colours, true);
    cells.clearDirty();
    EXPECT_EQ(backend.tilesSent() - before, step.tiles);
    EXPECT_TRUE(Shows(window, Expected(cells, colours)));
  }

  // The server loses the window's contents (cleared, with an exposure, as
  // when a window over it goes away): the next poll puts the picture back
  // from the image, without converting or sending a tile.
  const std::uint64_t before = backend.tilesSent();
  window.wipe();
  const std::vector<std::uint32_t> expected = Expected(cells, colours);
  bool back = false;
  for (int attempt = 0; attempt < 200 && !back; ++attempt) {
    auralith::platform::InputEvent event;
    EXPECT_FALSE(backend.pollEvent(event)) << "an exposure ends nothing";
    back = window.grab().pixels == expected;
    if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(back) << "the exposed window shows the picture again";
  EXPECT_EQ(backend.tilesSent(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, HostedPresentTest,
                         ::testing::Values(Way{"SharedMemory", true, 0}, Way{"PutImage", false, 0},
                                           Way{"SharedMemory32", true, 32}, Way{"PutImage32", false, 32}),
                         [](const ::testing::TestParamInfo<Way>& p) { return std::string(p.param.name); });

}  // namespace
