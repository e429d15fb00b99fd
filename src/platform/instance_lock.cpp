#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace auralith::platform {

namespace {

std::string describeErrno(const char* what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

std::filesystem::path InstanceLock::DefaultPath() {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (runtimeDir != nullptr && runtimeDir[0] == '/') {
    return std::filesystem::path(runtimeDir) / "auralith.lock";
  }
  return std::filesystem::path("/tmp") / ("auralith-" + std::to_string(geteuid()) + ".lock");
}

InstanceLock::InstanceLock() : InstanceLock(DefaultPath()) {}

InstanceLock::InstanceLock(std::filesystem::path path) : path_(std::move(path)) {
  // No symlinks: in a shared folder such as /tmp another user could otherwise
  // point our lock at a file of theirs or ours.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    failure_ = describeErrno("cannot open lock file", path_, errno);
    return;
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    failure_ = describeErrno("cannot inspect lock file", path_, errno);
  } else if (!S_ISREG(info.st_mode)) {
    failure_ = "lock file " + path_.string() + " is not a regular file";
  } else if (info.st_uid != geteuid()) {
    // Someone else's file: its owner could hold or drop the lock at will.
    failure_ = "lock file " + path_.string() + " belongs to another user";
  }
  if (!failure_.empty()) {
    ::close(fd_);
    fd_ = -1;
    return;
  }

  int result = 0;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = State::Acquired;
    return;
  }
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (error == EWOULDBLOCK) {
    state_ = State::HeldElsewhere;
  } else {
    failure_ = describeErrno("cannot lock", path_, error);
  }
}

InstanceLock::~InstanceLock() {
  // Closing the only descriptor of the open file releases the lock. The file
  // stays: unlinking it would let a third copy lock a fresh file while a second
  // still waits on the old one.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace auralith::platform
