// Drawing into a window another program made: the screen-saver hosts of X11
// start a hack on a window of theirs and hold keyboard, pointer and locking
// themselves. So this backend shows the composed screen in that window with
// Xlib and reads no input at all. Pixels go through a shared-memory image
// (MIT-SHM) where the server offers one, with XPutImage as the fallback, and
// only the tiles that changed are converted and sent, as on the saver's own
// window; its only events are Terminate, on a
// termination signal or when the window goes away. A resize ends the run too,
// and says so in restartRequested(), so the caller can start afresh at the
// new size.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/backend.h"

namespace auralith::platform {

class X11HostBackend final : public Backend {
 public:
  // Opens the display named by DISPLAY and takes `window` over. Throws
  // std::runtime_error when the display or the window cannot be used
  // (no such window, a visual other than 24- or 32-bit true colour).
  explicit X11HostBackend(unsigned long window);
  ~X11HostBackend() override;
  X11HostBackend(const X11HostBackend&) = delete;
  X11HostBackend& operator=(const X11HostBackend&) = delete;

  // The window's size; a palette display of 256 colours, which is what the
  // saver emulates whatever the window's depth.
  DisplayInfo displayInfo() const override;
  std::int64_t nowMicros() override;
  double secondsSinceMidnight() override;
  void sleepMicros(std::int64_t micros) override;
  // The host owns the pointer and the desktop's saver state.
  void setCursorVisible(bool) override {}
  void setDesktopScreenSaverEnabled(bool) override {}
  bool pollEvent(InputEvent& event) override;
  void waitForEvent(std::int64_t untilMicros) override;
  // Ends early when the host destroys or resizes the window or a
  // termination signal comes.
  void waitForRefresh(std::int64_t untilMicros) override;
  void present(const IndexedSurface& screen, const ColourTable& colours, bool paletteChanged) override;

  // True once the window changed size: the run that ended should be followed
  // by another at the new size.
  bool restartRequested() const;
  // Takes the window's current size for the next run and clears the request.
  void beginNextRun();
  // The window was destroyed (nothing more is drawn).
  bool windowGone() const;

  // Whether frames go through shared memory (else XPutImage). Shared memory
  // is left alone when AURALITH_NO_SHM is set.
  bool sharedMemory() const;
  // Tiles converted and sent, and the requests that sent them, so far.
  std::uint64_t tilesSent() const;
  std::uint64_t rectanglesSent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace auralith::platform
