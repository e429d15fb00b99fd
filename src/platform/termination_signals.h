// SIGTERM, SIGINT and SIGHUP caught while a backend lives: the handler sets a
// flag the backend turns into a Terminate event, and writes a byte to a pipe
// so that a wait for events can wake. The previous handlers come back when
// the object goes.
#pragma once

#include <signal.h>

#include <array>

namespace auralith::platform {

class TerminationSignals {
 public:
  // Whether reads of the pipe block (a thread of the backend waits on it) or
  // not (the pipe sits in a poll beside the display connection).
  enum class Reading { Blocking, NonBlocking };

  explicit TerminationSignals(Reading reading);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // A request came and has not been taken yet.
  static bool requested();
  // True once per request: the backend reports it as one Terminate event.
  static bool takeRequest();

  int readFd() const { return readEnd_; }
  // Empties the pipe (non-blocking reading only).
  void drain() const;
  // Puts `byte` in the pipe, as the handler does; a reader thread told to
  // stop gets its own byte this way.
  void write(char byte) const;

 private:
  static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
  std::array<struct sigaction, kSignals.size()> previous_{};
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace auralith::platform
