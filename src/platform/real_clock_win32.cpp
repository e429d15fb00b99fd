#include <windows.h>
#include <timeapi.h>

#include "platform/real_clock.h"

namespace auralith::platform {

namespace {

// Sleep() rounds to the scheduler's tick (15.6 ms unless asked otherwise); a
// high-resolution waitable timer keeps the frame pacing the saver was tuned for.
// Older systems (and Wine) without that kind get an ordinary timer at 1 ms ticks.
HANDLE SleepTimer() {
  static const HANDLE timer = [] {
    // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803), newer than mingw-w64 10's headers.
    constexpr DWORD kHighResolution = 0x00000002;
    HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    if (t == nullptr) {
      timeBeginPeriod(1);
      t = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return t;
  }();
  return timer;
}

}  // namespace

double LocalSecondsSinceMidnight() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return local.wHour * 3600.0 + local.wMinute * 60.0 + local.wSecond + local.wMilliseconds / 1000.0;
}

void SleepMonotonicMicros(std::int64_t micros) {
  if (micros <= 0) return;
  HANDLE timer = SleepTimer();
  LARGE_INTEGER due{};
  due.QuadPart = -micros * 10;  // negative: relative, in 100 ns units
  if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    WaitForSingleObject(timer, INFINITE);
    return;
  }
  Sleep(static_cast<DWORD>((micros + 999) / 1000));
}

}  // namespace auralith::platform
