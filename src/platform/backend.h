// What a backend gives the platform: the display's shape, time, sleeping, and
// a way to show the screen's cells. Everything above the platform reaches the
// backend only through this interface, which is what lets every behaviour run
// headless and deterministic.
#pragma once

#include <cstdint>

#include "platform/colour_table.h"
#include "platform/surface.h"
#include "platform/window_stack.h"

namespace auralith::platform {

// Input as the platform sees it, already reduced to what the program handles.
struct InputEvent {
  enum class Kind { MouseMove, MouseDown, MouseUp, KeyChar, KeyOther, CloseRequest, Terminate };
  Kind kind = Kind::MouseMove;
  int x = 0, y = 0;  // pointer position for mouse events
  int button = 1;    // 1 left, 2 middle, 3 right
  int charCode = 0;  // KeyChar: the character the key produced (Enter 13, Esc 27, ...)
  int shift = 0;     // modifiers held: 1 Shift, 2 Ctrl, 4 Alt
  int window = 0;    // which of the backend's windows it arrived on
};

struct DisplayInfo {
  int width = 640;  // pixels
  int height = 480;
  int planes = 1;
  int bitsPerPixel = 8;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual DisplayInfo displayInfo() const = 0;

  // Monotonic time since the backend started, in microseconds.
  virtual std::int64_t nowMicros() = 0;
  // Local time of day in seconds since midnight, with fraction.
  virtual double secondsSinceMidnight() = 0;
  // Sleeps without running any event. The headless backend advances its clock.
  virtual void sleepMicros(std::int64_t micros) = 0;

  // The pointer shows while visible is true (the toolkit keeps the display count).
  virtual void setCursorVisible(bool visible) = 0;
  // Whether the desktop's own screen saver may start (off while the saver runs).
  virtual void setDesktopScreenSaverEnabled(bool enabled) = 0;

  // Next pending input, if any. Never blocks.
  virtual bool pollEvent(InputEvent& event) = 0;

  // Sleeps until the refresh due at `untilMicros`. Backends that watch a
  // display connection end the wait early when input arrives, once until the
  // next pollEvent, so the input is seen a refresh sooner; the fallback (and
  // the headless backend, whose recordings must not depend on input timing)
  // just sleeps.
  virtual void waitForRefresh(std::int64_t untilMicros) { sleepMicros(untilMicros - nowMicros()); }

  // Sleeps until input is pending or the monotonic time reaches `untilMicros`,
  // whichever comes first. Backends with an event queue override this; the
  // fallback naps in short slices so input is still noticed promptly.
  virtual void waitForEvent(std::int64_t untilMicros) {
    const std::int64_t left = untilMicros - nowMicros();
    if (left > 0) sleepMicros(left < 2000 ? left : 2000);
  }

  // Twips (1/1440 inch) per pixel of the display: 15 at 96 dpi.
  virtual int twipsPerPixel() const { return 15; }

  // Backends that show every top-level window as a window of its own (SDL)
  // return true: the display then calls presentWindows instead of composing
  // the screen and calling present.
  virtual bool presentsWindowsSeparately() const { return false; }
  // Shows the visible windows (bottom to top) as the colour table colours them.
  // Only the dirty rows of each need converting unless the palette changed or
  // the window's layoutChanged flag is set (which the backend then clears).
  virtual void presentWindows(const std::vector<ScreenWindow*>& /*bottomToTop*/, const ColourTable& /*colours*/,
                              bool /*paletteChanged*/) {}
  // Keeps keyboard and pointer inside `window` and it on top (system-modal);
  // nullptr releases.
  virtual void grabInput(const ScreenWindow* /*window*/) {}
  // The program's active window changed: the keyboard belongs to `window`
  // (nullptr: to none in particular). Backends on a desktop hand it the input
  // focus once it shows, since a closing dialog leaves the focus nowhere when
  // no window manager picks a successor.
  virtual void activateWindow(const ScreenWindow* /*window*/) {}
  // Each pixel of a window that is not at native resolution is shown as
  // uiScale x uiScale, so layouts made for 96 dpi stay readable on very dense
  // screens.
  virtual int uiScale() const { return 1; }

  // Shows the screen as the colour table colours it. Called at a refresh, and
  // only on backends that do not present windows separately.
  // `paletteChanged` is false when only the rows marked dirty need converting.
  virtual void present(const IndexedSurface& /*screen*/, const ColourTable& /*colours*/, bool /*paletteChanged*/) {
  }
};

}  // namespace auralith::platform
