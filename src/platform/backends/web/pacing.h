// How the browser backend keeps its virtual clock beside the page's real
// time. Kept apart from the backend so the rule can be checked off the web.
//
// The program suspends only when its clock runs ahead of real time, and then
// for the whole lead in the browser's whole milliseconds; a shorter lead is
// left to build up. Behind, it runs on without suspending, but gives the page
// control at least every kYieldEveryMicros so it can paint and take input.
// Once it is more than kReanchorAfterMicros behind (a hidden tab's throttled
// timers, a slow machine) it does not try to catch up: virtual time is tied
// to real time afresh, so the saver never races through what was missed.
#pragma once

#include <cstdint>

namespace auralith::platform {

class WebPacing {
 public:
  static constexpr double kReanchorAfterMicros = 250'000;
  static constexpr double kYieldEveryMicros = 50'000;

  // What to do now: suspend for `millis` ms (0 = just let the page run), or
  // go on (millis < 0).
  struct Step {
    int millis = -1;
  };

  // Virtual time 0 is real time `realMicros`.
  explicit WebPacing(double realMicros) : anchor_(realMicros), lastYield_(realMicros) {}

  // `virtualMicros` is the program's clock, `realMicros` the page's;
  // `reanchor` says the page was hidden since the last step.
  Step step(std::int64_t virtualMicros, double realMicros, bool reanchor) {
    const double virt = static_cast<double>(virtualMicros);
    if (reanchor || (realMicros - anchor_) - virt > kReanchorAfterMicros) anchor_ = realMicros - virt;
    const double ahead = virt - (realMicros - anchor_);
    if (ahead >= 1000.0) return Step{static_cast<int>(ahead / 1000.0)};
    if (realMicros - lastYield_ >= kYieldEveryMicros) return Step{0};
    return Step{};
  }

  // The page handed control back at `realMicros` after a suspension.
  void resumed(double realMicros) { lastYield_ = realMicros; }

 private:
  double anchor_;
  double lastYield_;
};

}  // namespace auralith::platform
