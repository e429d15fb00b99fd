// The emulated palette display: the screen's cells, what each palette entry
// shows, and the 60 Hz refresh that shows them.
//
// A palette push takes effect at the next refresh and waits for it, as an old
// adapter waited for vertical retrace; a yield presents when a refresh is due
// and cells changed. So one palette state is shown per refresh and the pace is
// the same on every monitor, without ever spinning.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/colour_table.h"
#include "platform/surface.h"
#include "platform/window_stack.h"

namespace auralith::platform {

inline constexpr int kRefreshHz = 60;
// One iteration of the speed busy-wait. Fixed, so the four speeds keep their
// 32000:10000:3000:0 ratios on every machine.
inline constexpr std::int64_t kWaitIterationNanos = 8000;

class Display {
 public:
  explicit Display(Backend& backend);

  Backend& backend() { return backend_; }
  // The screen's own cells: what is presented while no window is on the stack,
  // and where windows are composed otherwise.
  IndexedSurface& screen() { return screen_; }
  WindowStack& windows() { return windows_; }
  const IndexedSurface& screen() const { return screen_; }
  ColourTable& colours() { return colours_; }
  const ColourTable& colours() const { return colours_; }

  // Sleeps until the next refresh boundary, then presents.
  void waitForRefresh();
  // Presents now if a refresh has come due since the last one and something changed.
  void presentIfDue();
  // Sleeps `iterations` busy-wait iterations; runs no event and presents nothing.
  void waitIterations(std::int64_t iterations);

  std::uint64_t refreshCount() const { return refreshes_; }
  // Time of refresh number k, in backend microseconds.
  static std::int64_t refreshTimeMicros(std::int64_t k);

 private:
  void present();
  bool anythingDirty() const;
  Backend& backend_;
  IndexedSurface screen_;
  WindowStack windows_;
  ColourTable colours_;
  std::uint64_t presentedVersion_ = ~std::uint64_t{0};
  std::int64_t lastRefreshIndex_ = -1;
  std::uint64_t refreshes_ = 0;
};

}  // namespace auralith::platform
