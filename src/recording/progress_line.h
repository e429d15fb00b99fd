// The recorder's progress on stderr: nothing for a run that is over within a
// second, then a line with the frames done, the virtual seconds and the speed
// against real time. On a terminal the line rewrites itself a few times a
// second; into a file it is appended every few seconds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

namespace auralith::recording {

class ProgressLine {
 public:
  using Clock = std::function<double()>;  // seconds, from any origin

  // `totalFrames` 0 leaves the frame count out of the line.
  ProgressLine(std::FILE* out, std::int64_t totalFrames, std::int64_t totalVirtualMicros);
  // The same with a clock of one's own and a say on whether `out` is a terminal.
  ProgressLine(std::FILE* out, std::int64_t totalFrames, std::int64_t totalVirtualMicros, Clock clock,
               bool terminal);

  void update(std::int64_t framesDone, std::int64_t virtualMicros);
  // The last line, once the run is over, if any line was shown at all.
  void finish(std::int64_t framesDone, std::int64_t virtualMicros);

  bool shown() const { return shown_; }

 private:
  void print(std::int64_t framesDone, std::int64_t virtualMicros, double elapsed);
  std::FILE* out_;
  std::int64_t totalFrames_;
  std::int64_t totalVirtualMicros_;
  Clock clock_;
  bool terminal_;
  double start_;
  double lastPrint_ = 0;
  bool shown_ = false;
};

}  // namespace auralith::recording
