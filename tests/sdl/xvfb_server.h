// A private Xvfb for one test suite: started on a display number it picks for
// itself, so parallel runs never collide, and killed when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace auralith::testing {

class XvfbServer {
 public:
  // Starts `Xvfb -screen 0 <geometry>`; running() tells whether it came up.
  explicit XvfbServer(const std::string& geometry);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return pid_ > 0 && !display_.empty(); }
  // ":<n>", the value for DISPLAY.
  const std::string& display() const { return display_; }
  // Why it did not start.
  const std::string& failure() const { return failure_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

// The display number an X server started with -displayfd writes to `fd`
// (closed here), as ":<n>"; empty when it wrote none within 20 s.
std::string ReadDisplayFromFd(int fd);

// Whether `program` is found on PATH.
bool ProgramAvailable(const std::string& program);

}  // namespace auralith::testing
