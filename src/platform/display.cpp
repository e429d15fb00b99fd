#include "platform/display.h"

namespace auralith::platform {

Display::Display(Backend& backend) : backend_(backend) {
  const DisplayInfo info = backend_.displayInfo();
  screen_.resize(info.width, info.height);
}

std::int64_t Display::refreshTimeMicros(std::int64_t k) { return (k * 1000000 + kRefreshHz - 1) / kRefreshHz; }

static std::int64_t refreshIndexAt(std::int64_t micros) {
  // Largest k with refreshTimeMicros(k) <= micros.
  return micros * kRefreshHz / 1000000;
}

void Display::waitForRefresh() {
  const std::int64_t now = backend_.nowMicros();
  std::int64_t next = refreshIndexAt(now) + 1;
  if (next <= lastRefreshIndex_) next = lastRefreshIndex_ + 1;
  const std::int64_t due = refreshTimeMicros(next);
  if (due > now) backend_.waitForRefresh(due);
  lastRefreshIndex_ = next;
  present();
}

void Display::presentIfDue() {
  const std::int64_t k = refreshIndexAt(backend_.nowMicros());
  if (k <= lastRefreshIndex_) return;
  if (!anythingDirty() && colours_.version() == presentedVersion_) return;
  lastRefreshIndex_ = k;
  present();
}

void Display::waitIterations(std::int64_t iterations) {
  if (iterations <= 0) return;
  backend_.sleepMicros(iterations * kWaitIterationNanos / 1000);
}

bool Display::anythingDirty() const {
  if (windows_.empty()) return screen_.dirty();
  return windows_.changed();
}

void Display::present() {
  const bool paletteChanged = colours_.version() != presentedVersion_;
  if (backend_.presentsWindowsSeparately()) {
    backend_.presentWindows(windows_.bottomToTop(), colours_, paletteChanged);
    for (ScreenWindow* w : windows_.bottomToTop()) w->cells.clearDirty();
    windows_.markPresented();
    presentedVersion_ = colours_.version();
    ++refreshes_;
    return;
  }
  IndexedSurface& shown = windows_.empty() ? screen_ : windows_.compose(screen_);
  backend_.present(shown, colours_, paletteChanged);
  presentedVersion_ = colours_.version();
  shown.clearDirty();
  ++refreshes_;
}

}  // namespace auralith::platform
