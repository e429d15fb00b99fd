// The in-memory backend: a screen of any size and colour depth, a virtual
// clock, scripted input and frame capture. Tests and the recorder run the whole
// program on it.
//
// Limits: one screen; time moves only when the program sleeps or waits for a
// refresh, so a run of virtual minutes takes as long as its drawing does.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/backend.h"

namespace auralith::platform {

class HeadlessBackend final : public Backend {
 public:
  struct Options {
    int width = 640;
    int height = 480;
    int planes = 1;
    int bitsPerPixel = 8;
    double startSecondsSinceMidnight = 12 * 3600.0;
    // The run ends (a Terminate event) once virtual time reaches this; <0 = never.
    std::int64_t stopAtMicros = -1;
    int twipsPerPixel = 15;
  };

  HeadlessBackend();
  explicit HeadlessBackend(Options options);

  DisplayInfo displayInfo() const override;
  std::int64_t nowMicros() override { return now_; }
  double secondsSinceMidnight() override;
  void sleepMicros(std::int64_t micros) override;
  bool pollEvent(InputEvent& event) override;
  void waitForEvent(std::int64_t untilMicros) override;
  int twipsPerPixel() const override { return options_.twipsPerPixel; }
  void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void setDesktopScreenSaverEnabled(bool enabled) override { desktopSaverEnabled_ = enabled; }
  void activateWindow(const ScreenWindow* window) override { activeWindow_ = window; }
  // The window the toolkit last made active (only compared: it may be gone).
  const ScreenWindow* activeWindow() const { return activeWindow_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool desktopScreenSaverEnabled() const { return desktopSaverEnabled_; }
  void present(const IndexedSurface& screen, const ColourTable& colours, bool paletteChanged) override;

  // Scripted input: `event` becomes pending once virtual time reaches `atMicros`.
  void schedule(std::int64_t atMicros, InputEvent event);
  // Called at every refresh with what the screen shows then.
  void setFrameObserver(std::function<void(const IndexedSurface&, const ColourTable&, std::int64_t)> f) {
    observer_ = std::move(f);
  }

  std::uint64_t presentCount() const { return presents_; }
  std::uint64_t paletteChangingPresents() const { return palettePresents_; }
  std::int64_t sleptMicros() const { return slept_; }

  // What the screen shows: every cell through the colour table, 0x00RRGGBB.
  static std::vector<std::uint32_t> Capture(const IndexedSurface& screen, const ColourTable& colours);
  static bool WritePng(const std::filesystem::path& path, const IndexedSurface& screen,
                       const ColourTable& colours);

 private:
  struct Scheduled {
    std::int64_t at;
    std::uint64_t order;
    InputEvent event;
  };
  Options options_;
  std::int64_t now_ = 0;
  std::int64_t slept_ = 0;
  std::uint64_t presents_ = 0;
  std::uint64_t palettePresents_ = 0;
  std::uint64_t scheduledCount_ = 0;
  bool terminated_ = false;
  std::deque<Scheduled> script_;
  bool cursorVisible_ = true;
  const ScreenWindow* activeWindow_ = nullptr;
  bool desktopSaverEnabled_ = true;
  std::function<void(const IndexedSurface&, const ColourTable&, std::int64_t)> observer_;
};

}  // namespace auralith::platform
