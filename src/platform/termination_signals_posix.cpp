#include "platform/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace auralith::platform {

namespace {

// A signal handler may only set a lock-free flag and write to a pipe; being
// touched from the handler is what makes these two live at file scope.
volatile std::sig_atomic_t gTerminateRequested = 0;
volatile std::sig_atomic_t gWakeFd = -1;

void requestTerminate(int) {
  const int savedErrno = errno;
  gTerminateRequested = 1;
  const int fd = gWakeFd;
  if (fd >= 0) {
    const char byte = 't';
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(Reading reading) {
  gTerminateRequested = 0;
  int ends[2];
  const int flags = O_CLOEXEC | (reading == Reading::NonBlocking ? O_NONBLOCK : 0);
  if (::pipe2(ends, flags) != 0) throw std::runtime_error("display: cannot make a pipe for signals");
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  // The handler must never block on a full pipe; one byte already waiting is enough.
  ::fcntl(writeEnd_, F_SETFL, ::fcntl(writeEnd_, F_GETFL) | O_NONBLOCK);
  gWakeFd = writeEnd_;
  struct sigaction action {};
  action.sa_handler = &requestTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationSignals::~TerminationSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  gWakeFd = -1;
  ::close(readEnd_);
  ::close(writeEnd_);
}

bool TerminationSignals::requested() { return gTerminateRequested != 0; }

bool TerminationSignals::takeRequest() {
  if (gTerminateRequested == 0) return false;
  gTerminateRequested = 0;
  return true;
}

void TerminationSignals::drain() const {
  char bytes[64];
  while (::read(readEnd_, bytes, sizeof bytes) > 0) {
  }
}

void TerminationSignals::write(char byte) const {
  while (::write(writeEnd_, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace auralith::platform
