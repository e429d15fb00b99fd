// The backend for real displays, on SDL2: one borderless window covering the
// primary display shows the screen's cells, and every other display is covered
// by a black window of its own that shows and hides with it. Input on any of
// them counts as input on the screen window.
//
// SDL stays behind this header (the state lives in Impl), so the program's
// entry can pick this backend without seeing any SDL type.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace auralith::platform {

class SdlBackend final : public Backend {
 public:
  // Opens the display. Throws std::runtime_error with a one-line cause when
  // there is no display or no window or renderer can be made on it.
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  DisplayInfo displayInfo() const override;
  std::int64_t nowMicros() override;
  double secondsSinceMidnight() override;
  void sleepMicros(std::int64_t micros) override;
  void setCursorVisible(bool visible) override;
  void setDesktopScreenSaverEnabled(bool enabled) override;
  void setScreenWindowVisible(bool visible) override;
  bool pollEvent(InputEvent& event) override;
  void waitForEvent(std::int64_t untilMicros) override;
  void present(const IndexedSurface& screen, const ColourTable& colours,
               bool paletteChanged) override;

  // The SDL render driver that draws the screen window ("opengl", "software", ...).
  std::string rendererName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace auralith::platform
