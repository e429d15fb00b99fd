#include "platform/toolkit/timer.h"

#include "platform/toolkit/application.h"

namespace auralith::platform {

Timer::Timer(Application& app, std::function<void()> onTick) : app_(app), onTick_(std::move(onTick)) {
  app_.registerTimer(this);
}

Timer::~Timer() { app_.unregisterTimer(this); }

void Timer::SetInterval(int milliseconds) {
  intervalMs_ = milliseconds;
  if (enabled_) due_ = app_.platform().backend().nowMicros() + std::int64_t{intervalMs_} * 1000;
}

void Timer::SetEnabled(bool enabled) {
  if (enabled && !enabled_) due_ = app_.platform().backend().nowMicros() + std::int64_t{intervalMs_} * 1000;
  enabled_ = enabled;
}

void Timer::fire(std::int64_t now) {
  // Ticks that fall due while the handler runs are not queued up (a slow
  // handler must not be called back to back); the next one comes an interval after this one was due.
  due_ += std::int64_t{intervalMs_} * 1000;
  if (due_ < now) due_ = now;
  running_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  onTick_();
}

}  // namespace auralith::platform
