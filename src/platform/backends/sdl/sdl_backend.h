// The backend for real displays, on SDL2: every top-level window of the
// program is an SDL window of its own, placed where the window stack has it
// and stacked in its order. A native window covering the primary display (the
// saver) also covers every other display with a black window of its own, and
// input on those counts as input on it.
//
// SDL stays behind this header (the state lives in Impl), so the program's
// entry can pick this backend without seeing any SDL type.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/backends/sdl/window_painter.h"

namespace auralith::platform {

class SdlBackend final : public Backend {
 public:
  // How windows are shown: the GPU palette look-up (OpenGL) or the CPU
  // conversion. Automatic takes the GPU path when a context with what it needs
  // can be made, unless AURALITH_PRESENTATION says "cpu" or "gpu".
  enum class Presentation { Automatic, Cpu, Gpu };

  struct Options {
    // Each pixel of a window that is not at native resolution is shown as
    // uiScale x uiScale; 0 takes it from the primary display's size and density.
    int uiScale = 0;
    // Gpu fails (std::runtime_error) when OpenGL cannot be had.
    Presentation presentation = Presentation::Automatic;
  };

  // Opens the display. Throws std::runtime_error with a one-line cause when
  // there is no display or no window or renderer can be made on it.
  SdlBackend();
  explicit SdlBackend(Options options);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  DisplayInfo displayInfo() const override;
  std::int64_t nowMicros() override;
  double secondsSinceMidnight() override;
  void sleepMicros(std::int64_t micros) override;
  void setCursorVisible(bool visible) override;
  void setDesktopScreenSaverEnabled(bool enabled) override;
  bool pollEvent(InputEvent& event) override;
  void waitForEvent(std::int64_t untilMicros) override;
  void waitForRefresh(std::int64_t untilMicros) override;

  bool presentsWindowsSeparately() const override { return true; }
  void presentWindows(const std::vector<ScreenWindow*>& bottomToTop, const ColourTable& colours,
                      bool paletteChanged) override;
  void grabInput(const ScreenWindow* window) override;
  void activateWindow(const ScreenWindow* window) override;
  int uiScale() const override;

  // How the topmost window is painted: "gpu palette look-up (<OpenGL
  // renderer>)" or "cpu conversion (<SDL render driver>)"; empty before any
  // window was shown.
  std::string rendererName() const;
  // Whether the topmost window is shown through the GPU palette look-up.
  bool presentsOnGpu() const;
  // Why the GPU path is not in use; empty while it is or before any window.
  std::string gpuUnavailable() const;
  // What presentation has uploaded and converted since the backend opened.
  const sdl::PresentationCounters& presentationCounters() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace auralith::platform
