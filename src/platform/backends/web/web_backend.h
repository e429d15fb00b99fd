// The browser backend: the screen is a canvas on the page, input comes from
// the page's listeners, and the program's one thread runs inside the browser's
// event loop, suspending (through Asyncify) only in sleepMicros.
//
// Time is virtual, as on the headless backend: sleeping and waiting for a
// refresh advance it. A paced backend keeps that clock beside the page's real
// time, suspending whenever the program gets ahead, so the saver runs at its
// own pace; an unpaced one never suspends and runs as fast as it draws, which
// is what makes a run on the page repeatable to the pixel.
//
// The page side (web/page.js) owns the canvas and a queue of input that
// the listeners fill; this class reads that queue and paints the canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/web/pacing.h"

namespace auralith::platform {

class WebBackend final : public Backend {
 public:
  struct Options {
    int width = 640;
    int height = 480;
    // Keep the virtual clock beside real time (the live page) or run unpaced.
    bool paced = true;
    // Time of day at virtual time 0 (seeds the random generator).
    double startSecondsSinceMidnight = 12 * 3600.0;
    // Unpaced runs end (a Terminate event) once virtual time reaches this; <0 = never.
    std::int64_t stopAtMicros = -1;
  };

  explicit WebBackend(Options options);

  DisplayInfo displayInfo() const override;
  std::int64_t nowMicros() override { return now_; }
  double secondsSinceMidnight() override;
  void sleepMicros(std::int64_t micros) override;
  bool pollEvent(InputEvent& event) override;
  void waitForEvent(std::int64_t untilMicros) override;
  void setCursorVisible(bool visible) override;
  void setDesktopScreenSaverEnabled(bool enabled) override;
  void present(const IndexedSurface& screen, const ColourTable& colours, bool paletteChanged) override;

  // Paints the whole screen as last presented (unpaced runs paint only here).
  void showLastFrame();
  std::uint64_t presentCount() const { return presents_; }

 private:
  void pace();
  void takeColours(const ColourTable& colours);
  void convertRows(const IndexedSurface& screen, int top, int bottom);
  void paint(int top, int bottom);

  Options options_;
  std::int64_t now_ = 0;
  bool terminated_ = false;
  WebPacing pacing_;
  std::uint64_t presents_ = 0;
  // What the screen showed at the last present, as canvas bytes (RGBA). An
  // unpaced run keeps the cells and colours instead and converts them once.
  std::vector<std::uint32_t> pixels_;
  IndexedSurface lastCells_;
  ColourTable lastColours_;
  std::vector<std::uint32_t> rgba_;
  std::uint64_t rgbaVersion_ = ~std::uint64_t{0};
};

}  // namespace auralith::platform
