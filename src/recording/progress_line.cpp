#include "recording/progress_line.h"

#include <chrono>

#include <unistd.h>

namespace auralith::recording {
namespace {

constexpr double kQuietSeconds = 1.0;
constexpr double kTerminalInterval = 0.25;
constexpr double kFileInterval = 5.0;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, std::int64_t totalFrames, std::int64_t totalVirtualMicros)
    : ProgressLine(out, totalFrames, totalVirtualMicros, &SteadySeconds, isatty(fileno(out)) == 1) {}

ProgressLine::ProgressLine(std::FILE* out, std::int64_t totalFrames, std::int64_t totalVirtualMicros, Clock clock,
                           bool terminal)
    : out_(out),
      totalFrames_(totalFrames),
      totalVirtualMicros_(totalVirtualMicros),
      clock_(std::move(clock)),
      terminal_(terminal),
      start_(clock_()) {}

void ProgressLine::update(std::int64_t framesDone, std::int64_t virtualMicros) {
  const double elapsed = clock_() - start_;
  if (elapsed < kQuietSeconds) return;
  // The first line skips this test. In a file, a line printed at 1.2 s holds back the next until
  // 6.2 s.
  if (shown_ && elapsed - lastPrint_ < (terminal_ ? kTerminalInterval : kFileInterval)) return;
  print(framesDone, virtualMicros, elapsed);
}

void ProgressLine::finish(std::int64_t framesDone, std::int64_t virtualMicros) {
  if (!shown_) return;
  print(framesDone, virtualMicros, clock_() - start_);
  if (terminal_) std::fputc('\n', out_);
  std::fflush(out_);
}

void ProgressLine::print(std::int64_t framesDone, std::int64_t virtualMicros, double elapsed) {
  const double virtualSeconds = static_cast<double>(virtualMicros) / 1e6;
  const double speed = elapsed > 0 ? virtualSeconds / elapsed : 0;
  if (terminal_) std::fputc('\r', out_);
  std::fputs("auralith-render: ", out_);
  if (totalFrames_ > 0) {
    std::fprintf(out_, "frame %lld/%lld, ", static_cast<long long>(framesDone),
                 static_cast<long long>(totalFrames_));
  }
  std::fprintf(out_, "%.1f/%.1f virtual s, %.1fx real time", virtualSeconds,
               static_cast<double>(totalVirtualMicros_) / 1e6, speed);
  // On a terminal the padding wipes the tail of a longer line before it.
  std::fputs(terminal_ ? "   " : "\n", out_);
  std::fflush(out_);
  lastPrint_ = elapsed;
  shown_ = true;
}

}  // namespace auralith::recording
