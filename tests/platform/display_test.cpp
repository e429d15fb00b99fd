#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/display.h"
#include "platform/gdi/gdi.h"
#include "platform/present.h"
#include "support/headless_fixture.h"

namespace auralith::platform {
namespace {

// Refresh k falls at k * 1000000 / 60 rounded up from zero, not at k times a rounded period, so
// the error never builds up. The first gaps are 16667, 16667 and 16666, which puts refresh 3 at
// exactly 50000.
constexpr std::int64_t kRefresh1 = 16667;  // ceil(1e6 / 60)
constexpr std::int64_t kRefresh2 = 33334;  // ceil(2e6 / 60)

struct DisplayOnHeadless {
  explicit DisplayOnHeadless(int width = 64, int height = 48) : backend({width, height}), display(backend) {}
  // Turns an absolute time into a relative sleep, so t should not lie before the backend's current
  // time. The callers here only move forwards, or stay where they are when t is 0 on a new
  // backend.
  void sleepUntil(std::int64_t t) { backend.sleepMicros(t - backend.nowMicros()); }
  // Must stay declared before display: members are constructed in declaration order, and the
  // Display is built from this backend.
  HeadlessBackend backend;
  Display display;
};

TEST(DisplayTiming, WaitIterationsIsEightMicrosecondsEachAndPresentsNothing) {
  DisplayOnHeadless d;
  // Gives the display something to show, so the zero present count below proves that waiting
  // itself presents nothing, even though the longer waits cross several refresh boundaries.
  d.display.screen().markAllDirty();
  std::int64_t expected = 0;
  for (const std::int64_t n : {std::int64_t{1}, std::int64_t{0}, std::int64_t{-5}, std::int64_t{3000},
                               std::int64_t{10000}, std::int64_t{32000}}) {
    d.display.waitIterations(n);
    // Zero and negative counts must leave the clock alone rather than move it back, so they add
    // nothing to the expected time.
    if (n > 0) expected += n * 8;
    EXPECT_EQ(d.backend.nowMicros(), expected) << n;
  }
  EXPECT_EQ(expected, 8 + 24000 + 80000 + 256000);
  EXPECT_EQ(d.backend.presentCount(), 0u);
  EXPECT_EQ(d.display.refreshCount(), 0u);
}

TEST(DisplayTiming, WaitForRefreshSleepsToTheNextBoundaryAndPresentsOnce) {
  struct Case {
    std::int64_t start, wakes;
  };
  // Starting exactly on a boundary waits for the following one, while starting at 16666 sleeps a
  // single microsecond. The last case is one hour in, refresh 216000, where the time no longer
  // fits a signed 32-bit integer.
  for (const Case c : {Case{0, kRefresh1}, Case{1, kRefresh1}, Case{16666, kRefresh1}, Case{kRefresh1, kRefresh2},
                       Case{kRefresh1 + 1, kRefresh2}, Case{1000000, 1016667}, Case{999999, 1000000},
                       Case{3600000000, 3600016667}}) {
    // A new fixture for every case puts the clock and the present count back to zero.
    DisplayOnHeadless d;
    d.sleepUntil(c.start);
    d.display.waitForRefresh();
    EXPECT_EQ(d.backend.nowMicros(), c.wakes) << "from " << c.start;
    EXPECT_EQ(d.backend.presentCount(), 1u) << "from " << c.start;
  }
}

TEST(DisplayTiming, SuccessiveRefreshesAreOneRefreshApart) {
  DisplayOnHeadless d;
  for (std::int64_t k = 1; k <= 180; ++k) {
    d.display.waitForRefresh();
    ASSERT_EQ(d.backend.nowMicros(), Display::refreshTimeMicros(k));
    // Adding 59 before dividing by 60 rounds up in integers: k = 1 gives 1000059 / 60 = 16667, and
    // k = 3 gives 3000059 / 60 = 50000. It checks refreshTimeMicros against arithmetic written out
    // independently.
    ASSERT_EQ(d.backend.nowMicros(), (k * 1000000 + 59) / 60);
  }
  EXPECT_EQ(d.backend.nowMicros(), 3000000);  // 180 refreshes are exactly three seconds
  EXPECT_EQ(d.backend.presentCount(), 180u);
  EXPECT_EQ(d.display.refreshCount(), 180u);
}

TEST(DisplayTiming, PresentIfDueNeedsABoundaryAndAChange) {
  DisplayOnHeadless d;
  HeadlessBackend& b = d.backend;
  Display& display = d.display;

  display.presentIfDue();  // a new screen is all dirty, and refresh 0 is at time 0
  EXPECT_EQ(b.presentCount(), 1u);

  // This change comes after refresh 0 has been used, so the next call must hold it back. It is
  // still held at 16666 and goes out at 16667.
  display.screen().put(3, 4, PaletteCell(7));
  display.screen().markDirty(4, 4);
  display.presentIfDue();
  d.sleepUntil(kRefresh1 - 1);
  display.presentIfDue();
  EXPECT_EQ(b.presentCount(), 1u) << "no boundary since the last present";
  d.sleepUntil(kRefresh1);
  display.presentIfDue();
  EXPECT_EQ(b.presentCount(), 2u);
  EXPECT_FALSE(display.screen().dirty());
  EXPECT_EQ(b.paletteChangingPresents(), 1u) << "rows alone do not count as a palette change";

  // Refresh 2 has passed by now, but with nothing dirty the call must leave it unused. That is why
  // the colour change below can be presented at once, at the same clock time, without waiting for
  // refresh 3.
  d.sleepUntil(kRefresh2 + 5000);
  display.presentIfDue();
  EXPECT_EQ(b.presentCount(), 2u) << "nothing changed";

  display.colours().setPaletteEntry(7, Rgb{1, 2, 3});
  display.presentIfDue();
  EXPECT_EQ(b.presentCount(), 3u) << "a colour change counts, and refresh 2 was not used";
  EXPECT_EQ(b.paletteChangingPresents(), 2u);

  // Many changes and calls within one refresh: still one present for it.
  d.sleepUntil(Display::refreshTimeMicros(10) + 100);
  // The loop runs from 166767 to 171767, well before refresh 11 at 183334. The first call uses up
  // refresh 10 and the later changes stay pending until waitForRefresh. The remainder by 48 keeps
  // the row on the 48-row screen when i reaches 48 and 49.
  for (int i = 0; i < 50; ++i) {
    display.screen().markDirty(i % 48, i % 48);
    display.colours().setPaletteEntry(i, Rgb{9, 9, 9});
    display.presentIfDue();
    b.sleepMicros(100);
  }
  EXPECT_EQ(b.presentCount(), 4u);
  EXPECT_LT(b.nowMicros(), Display::refreshTimeMicros(11));

  // A refresh used by presentIfDue is not presented again by waitForRefresh.
  display.waitForRefresh();
  EXPECT_EQ(b.nowMicros(), Display::refreshTimeMicros(11));
  EXPECT_EQ(b.presentCount(), 5u);
}

// A realized palette on the display's screen, entries 0..254 reserved for
// animation and entry 255 not, as the saver sets it up.
struct RealizedPalette {
  // The context is bound to the screen first, then the palette is created, selected into it and
  // realized, which loads its colours into the display's table. The gdi reference belongs to hp,
  // so hp must outlive this object.
  explicit RealizedPalette(testing::HeadlessPlatform& hp) : gdi(hp.platform.gdi()) {
    gdi.InitContext(dc, &hp.platform.display().screen(), true);
    for (int i = 0; i < 256; ++i) {
      // Entry i gets the colour (i, 0, 0), so a test can tell an untouched entry by its index
      // alone.
      log.entries[static_cast<std::size_t>(i)] =
          PaletteEntry{static_cast<std::uint8_t>(i), 0, 0, static_cast<std::uint8_t>(i == 255 ? 0 : PC_RESERVED)};
    }
    palette = gdi.CreatePalette(log);
    gdi.SelectPalette(&dc, palette, false);
    gdi.RealizePalette(&dc);
  }
  Gdi& gdi;
  DeviceContext dc;
  LogPalette log;
  Handle palette = kNoObject;
};

TEST(DisplayPalettePush, ShowsAtTheNextRefreshForEveryCellOfThatIndex) {
  testing::HeadlessPlatform hp({32, 8});
  RealizedPalette rp(hp);
  Display& display = hp.platform.display();
  IndexedSurface& screen = display.screen();
  // Even columns hold the bare code 5 and odd columns PaletteCell(5). Both forms must follow entry
  // 5, so the push has to recolour the whole diagonal. The two cells put next are bystanders that
  // must keep their colours.
  for (int x = 0; x < 32; ++x) screen.put(x, x % 8, x % 2 ? PaletteCell(5) : static_cast<Cell>(5));
  screen.put(0, 1, PaletteCell(6));
  screen.put(1, 2, FixedColour(12));
  screen.markAllDirty();

  std::vector<std::uint32_t> presented;
  std::int64_t presentedAt = -1;
  // Captures inside the present itself, so the checks see the pixels and time that were actually
  // shown and not the state left after AnimatePalette returns.
  hp.backend.setFrameObserver([&](const IndexedSurface& s, const ColourTable& c, std::int64_t t) {
    presented = HeadlessBackend::Capture(s, c);
    presentedAt = t;
  });
  // Starts the push in the middle of a refresh. It must wake at the boundary, 16667, and not a
  // full period later at 17901.
  hp.backend.sleepMicros(1234);
  const std::uint64_t presentsBefore = hp.backend.presentCount();
  const PaletteEntry pushed{10, 200, 30, PC_RESERVED};
  ASSERT_TRUE(rp.gdi.AnimatePalette(rp.palette, 5, 1, &pushed));

  EXPECT_EQ(hp.backend.nowMicros(), kRefresh1) << "a push waits for the next refresh";
  EXPECT_EQ(hp.backend.presentCount(), presentsBefore + 1);
  EXPECT_EQ(presentedAt, kRefresh1);
  ASSERT_EQ(presented.size(), 32u * 8u);
  for (int x = 0; x < 32; ++x) {
    // The pushed 10, 200, 30 pack to 0x0A, 0xC8, 0x1E. Pixels are stored row by row, 32 to a row,
    // and column x was put in row x % 8.
    EXPECT_EQ(presented[static_cast<std::size_t>((x % 8) * 32 + x)], 0x0AC81Eu) << "cell " << x;
  }
  EXPECT_EQ(presented[32 + 0], 0x060000u) << "entry 6 keeps its realized colour";
  EXPECT_EQ(presented[64 + 1], PackRgb(kFixedColours[12]));
  EXPECT_EQ(display.colours().colourOf(PaletteCell(5)), (Rgb{10, 200, 30}));
  EXPECT_EQ(rp.gdi.paletteData(rp.palette)->entries[5], pushed);

  // The next push is one refresh later.
  ASSERT_TRUE(rp.gdi.AnimatePalette(rp.palette, 5, 1, &pushed));
  EXPECT_EQ(hp.backend.nowMicros(), kRefresh2);
}

TEST(DisplayPalettePush, APaletteThatIsNotRealizedChangesOnlyItsRecord) {
  testing::HeadlessPlatform hp({16, 16});
  RealizedPalette rp(hp);
  LogPalette other = rp.log;
  // Holds the same entries as the realized palette but is never selected or realized, so a push
  // may change its record and nothing on the screen.
  const Handle offScreen = rp.gdi.CreatePalette(other);
  const ColourTable& colours = hp.platform.display().colours();
  const std::uint64_t version = colours.version();
  const std::uint64_t presents = hp.backend.presentCount();

  std::vector<PaletteEntry> pushed(255, PaletteEntry{77, 88, 99, PC_RESERVED});
  ASSERT_TRUE(rp.gdi.AnimatePalette(offScreen, 0, 255, pushed.data()));

  EXPECT_EQ(rp.gdi.paletteData(offScreen)->entries[40], (PaletteEntry{77, 88, 99, PC_RESERVED}));
  EXPECT_EQ(rp.gdi.paletteData(rp.palette)->entries[40], (PaletteEntry{40, 0, 0, PC_RESERVED}));
  EXPECT_EQ(colours.colourOf(PaletteCell(40)), (Rgb{40, 0, 0}));
  // An unchanged version shows that the table was not written at all, which comparing colours
  // alone could not prove.
  EXPECT_EQ(colours.version(), version);
  EXPECT_EQ(hp.backend.nowMicros(), 0) << "no refresh wait for a palette nobody shows";
  EXPECT_EQ(hp.backend.presentCount(), presents);
}

TEST(DisplayPalettePush, OnlyReservedEntriesChange) {
  testing::HeadlessPlatform hp({16, 16});
  RealizedPalette rp(hp);
  // Make the even entries plain; entry 255 is plain already.
  LogPalette mixed = rp.log;
  for (int i = 0; i < 256; i += 2) mixed.entries[static_cast<std::size_t>(i)].flags = 0;
  const Handle palette = rp.gdi.CreatePalette(mixed);
  rp.gdi.SelectPalette(&rp.dc, palette, false);
  rp.gdi.RealizePalette(&rp.dc);

  // The pushed entries all carry PC_RESERVED, yet plain entries must keep both their colour and
  // their zero flags. A push over a range that includes plain entries still succeeds and skips
  // them.
  std::vector<PaletteEntry> pushed(256, PaletteEntry{1, 2, 3, PC_RESERVED});
  ASSERT_TRUE(rp.gdi.AnimatePalette(palette, 0, 256, pushed.data()));
  const LogPalette* record = rp.gdi.paletteData(palette);
  const ColourTable& colours = hp.platform.display().colours();
  for (int i = 0; i < 256; ++i) {
    const bool reserved = i % 2 == 1 && i != 255;
    const Rgb want = reserved ? Rgb{1, 2, 3} : Rgb{static_cast<std::uint8_t>(i), 0, 0};
    EXPECT_EQ(colours.colourOf(PaletteCell(i)), want) << i;
    const PaletteEntry& e = record->entries[static_cast<std::size_t>(i)];
    EXPECT_EQ((Rgb{e.red, e.green, e.blue}), want) << i;
    EXPECT_EQ(e.flags, reserved ? PC_RESERVED : 0) << i;
  }
}

InputEvent KeyEvent(int charCode) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyChar;
  e.charCode = charCode;
  return e;
}

TEST(HeadlessInput, ScheduledEventsBecomePollableInTimeOrder) {
  HeadlessBackend b;
  b.schedule(100, KeyEvent('a'));
  b.schedule(50, KeyEvent('b'));
  b.schedule(100, KeyEvent('c'));
  b.schedule(0, KeyEvent('d'));
  b.schedule(250, KeyEvent('e'));

  // Polls until nothing more is due at the current time, without moving the clock, and returns the
  // characters in the order delivered.
  auto drain = [&b] {
    std::vector<int> got;
    InputEvent e;
    while (b.pollEvent(e)) got.push_back(e.charCode);
    return got;
  };
  EXPECT_EQ(drain(), std::vector<int>{'d'});
  // The clock stops at 49, one short of the event at 50. The next microsecond makes it due, so an
  // event can be polled at its exact time.
  b.sleepMicros(49);
  EXPECT_EQ(drain(), std::vector<int>{});
  b.sleepMicros(1);
  EXPECT_EQ(drain(), std::vector<int>{'b'});
  b.sleepMicros(50);
  EXPECT_EQ(drain(), (std::vector<int>{'a', 'c'})) << "same time: in the order scheduled";
  b.sleepMicros(1000);
  EXPECT_EQ(drain(), std::vector<int>{'e'});
  EXPECT_EQ(drain(), std::vector<int>{});
}

TEST(HeadlessInput, AnEventDueDuringASleepWaitsForThePoll) {
  HeadlessBackend b({64, 48});
  Display display(b);
  b.schedule(10, KeyEvent(27));
  display.waitIterations(3000);  // 24 ms: the key is due but nobody looked
  InputEvent e;
  ASSERT_TRUE(b.pollEvent(e));
  EXPECT_EQ(e.kind, InputEvent::Kind::KeyChar);
  EXPECT_EQ(e.charCode, 27);
  EXPECT_FALSE(b.pollEvent(e));
}

// Reads an RGB PNG back as 0x00RRGGBB pixels.
bool ReadPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer from the format: 37 x 23 pixels
  // at three bytes each need 2553 bytes. The row stride of 0 passed below asks for rows with no
  // padding, which the 3 * i indexing relies on.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  }
  return true;
}

TEST(HeadlessCapture, WritePngMatchesCapture) {
  testing::TempFolder dir;
  for (const auto& [w, h] : {std::pair{37, 23}, std::pair{1, 1}, std::pair{1, 9}, std::pair{300, 2}}) {
    std::mt19937 rng(static_cast<std::uint32_t>(w * 1000 + h));
    IndexedSurface screen(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) screen.put(x, y, static_cast<Cell>(rng() % kCellCodeCount));
    ColourTable colours;
    for (int i = 0; i < 256; ++i)
      colours.setPaletteEntry(i, Rgb{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                     static_cast<std::uint8_t>(rng())});

    const auto path = dir.path() / ("frame-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    ASSERT_TRUE(HeadlessBackend::WritePng(path, screen, colours));
    int readW = 0, readH = 0;
    std::vector<std::uint32_t> read;
    ASSERT_TRUE(ReadPng(path, readW, readH, read)) << path;
    EXPECT_EQ(readW, w);
    EXPECT_EQ(readH, h);
    const std::vector<std::uint32_t> captured = HeadlessBackend::Capture(screen, colours);
    ASSERT_EQ(captured.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    EXPECT_TRUE(read == captured) << w << "x" << h;
  }
}

TEST(HeadlessCapture, WritePngFailsForAnUnwritablePath) {
  IndexedSurface screen(4, 4);
  EXPECT_FALSE(HeadlessBackend::WritePng("/nonexistent-dir/frame.png", screen, ColourTable{}));
}

TEST(HeadlessSizes, OnePixelScreenRunsTheWholeModel) {
  testing::HeadlessPlatform hp({1, 1});
  RealizedPalette rp(hp);
  Display& display = hp.platform.display();
  ASSERT_EQ(display.screen().width(), 1);
  ASSERT_EQ(display.screen().height(), 1);
  display.screen().put(0, 0, PaletteCell(3));
  display.screen().markAllDirty();
  const PaletteEntry pushed{255, 128, 1, PC_RESERVED};
  ASSERT_TRUE(rp.gdi.AnimatePalette(rp.palette, 3, 1, &pushed));
  EXPECT_EQ(HeadlessBackend::Capture(display.screen(), display.colours()), std::vector<std::uint32_t>{0xFF8001u});
}

TEST(HeadlessSizes, ScreenSizeBelowOnePixelBecomesOnePixel) {
  HeadlessBackend b({0, -3});
  EXPECT_EQ(b.displayInfo().width, 1);
  EXPECT_EQ(b.displayInfo().height, 1);
}

TEST(HeadlessSizes, EightKScreenCapturesEveryPixel) {
  constexpr int kW = 7680, kH = 4320;
  HeadlessBackend b({kW, kH});
  Display display(b);
  IndexedSurface& screen = display.screen();
  ASSERT_EQ(screen.width(), kW);
  ASSERT_EQ(screen.height(), kH);
  // A pattern that differs along both axes, so a wrapped index or a short row shows.
  for (int y = 0; y < kH; ++y) {
    Cell* row = screen.row(y);
    for (int x = 0; x < kW; ++x) row[x] = PaletteCell((x + 3 * y) & 0xFF);
  }
  screen.put(kW - 1, kH - 1, FixedColour(15));
  screen.put(0, kH - 1, FixedColour(9));
  for (int i = 0; i < 256; ++i)
    display.colours().setPaletteEntry(i,
                                      Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i ^ 0x55), 7});

  display.waitForRefresh();
  EXPECT_EQ(b.presentCount(), 1u);
  const std::vector<std::uint32_t> pixels = HeadlessBackend::Capture(screen, display.colours());
  ASSERT_EQ(pixels.size(), std::size_t{kW} * std::size_t{kH});
  std::size_t mismatches = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t want = display.colours().packed(screen.at(x, y));
      mismatches += pixels[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)] != want;
    }
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_EQ(pixels.back(), 0xFFFFFFu);
  EXPECT_EQ(pixels[std::size_t{kH - 1} * kW], PackRgb(kFixedColours[9]));
  const int i = (kW - 2 + 3 * (kH - 1)) & 0xFF;
  EXPECT_EQ(pixels[pixels.size() - 2],
            PackRgb(Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i ^ 0x55), 7}));
}

}  // namespace
}  // namespace auralith::platform
