// The backend for the Windows desktop: every top-level window of the program
// is a window of its own with a DIB section, placed where the window stack has
// it and stacked in its order. The saver (a native window covering the primary
// monitor) is topmost, with a black window over the rest of the virtual screen
// whose input counts as input on the saver. Win32 stays behind this header.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/backend.h"

namespace auralith::platform {

class Win32Backend final : public Backend {
 public:
  struct Options {
    // Each pixel of a window that is not at native resolution is shown as
    // uiScale x uiScale; 0 takes it from the primary monitor's size and DPI.
    int uiScale = 0;
  };

  // Throws std::runtime_error with a one-line cause when no window can be made.
  Win32Backend();
  explicit Win32Backend(Options options);
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  DisplayInfo displayInfo() const override;
  std::int64_t nowMicros() override;
  double secondsSinceMidnight() override;
  void sleepMicros(std::int64_t micros) override;
  void setCursorVisible(bool visible) override;
  void setDesktopScreenSaverEnabled(bool enabled) override;
  bool pollEvent(InputEvent& event) override;
  void waitForEvent(std::int64_t untilMicros) override;

  bool presentsWindowsSeparately() const override { return true; }
  void presentWindows(const std::vector<ScreenWindow*>& bottomToTop, const ColourTable& colours,
                      bool paletteChanged) override;
  void grabInput(const ScreenWindow* window) override;
  int uiScale() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The preview in the system's screen-saver settings ("/p HWND"): the composed
// screen drawn into a child of the given window. No input reaches the saver;
// it ends when the parent goes (or asks the child to close), and a change of
// the parent's size ends the run with restartRequested() set, as hosted mode
// on X11 does.
class Win32PreviewBackend final : public Backend {
 public:
  // Throws std::runtime_error when `parent` is no window.
  explicit Win32PreviewBackend(std::uintptr_t parent);
  ~Win32PreviewBackend() override;
  Win32PreviewBackend(const Win32PreviewBackend&) = delete;
  Win32PreviewBackend& operator=(const Win32PreviewBackend&) = delete;

  DisplayInfo displayInfo() const override;
  std::int64_t nowMicros() override;
  double secondsSinceMidnight() override;
  void sleepMicros(std::int64_t micros) override;
  void setCursorVisible(bool) override {}
  void setDesktopScreenSaverEnabled(bool) override {}
  bool pollEvent(InputEvent& event) override;
  void waitForEvent(std::int64_t untilMicros) override;
  void present(const IndexedSurface& screen, const ColourTable& colours, bool paletteChanged) override;

  bool restartRequested() const;
  void beginNextRun();
  bool parentGone() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace auralith::platform
