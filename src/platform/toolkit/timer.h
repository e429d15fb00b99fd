// A timer control: ticks every `interval` ms while enabled, delivered only from
// the event loop, and never while its own tick handler still runs.
#pragma once

#include <cstdint>
#include <functional>

namespace auralith::platform {

class Application;

class Timer {
 public:
  Timer(Application& app, std::function<void()> onTick);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetInterval(int milliseconds);
  int Interval() const { return intervalMs_; }
  // Enabling starts a fresh interval: the first tick comes one interval later.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  bool running() const { return running_; }

  // For the event loop.
  std::int64_t dueMicros() const { return due_; }
  bool due(std::int64_t now) const { return enabled_ && intervalMs_ > 0 && !running_ && now >= due_; }
  void fire(std::int64_t now);

 private:
  Application& app_;
  std::function<void()> onTick_;
  int intervalMs_ = 0;
  bool enabled_ = false;
  bool running_ = false;
  std::int64_t due_ = 0;
};

}  // namespace auralith::platform
