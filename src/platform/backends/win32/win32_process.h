// What the entry point needs from Windows beside the backend, without
// windows.h (its macros clash with the program's own GDI names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace auralith::platform::win32 {

// The program's arguments in UTF-8, after its own name, split by the system's rules.
std::vector<std::string> CommandLineWords();

// Tells of a failure to start: on the error stream and the debugger's, and in
// a message box when `visible` (the user asked for a window).
void ReportFailure(const std::string& message, bool visible);

// Microseconds on the performance counter since the clock was made: the
// backends' monotonic time.
class PerformanceClock {
 public:
  PerformanceClock();
  std::int64_t micros() const;

 private:
  std::int64_t start_ = 0;
  std::int64_t frequency_ = 1;
};

}  // namespace auralith::platform::win32
