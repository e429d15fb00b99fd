#include "platform/instance_lock.h"

#include <fcntl.h>
#include <pwd.h>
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

// The private lock's folder made ready: ours, a real folder, for us alone.
// Empty when it is, else why not.
std::string PreparePrivateFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return describeErrno("cannot make", folder, errno);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return describeErrno("cannot inspect", folder, errno);
  if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
  if (info.st_uid != geteuid()) return folder.string() + " belongs to another user";
  // Nobody else may put a file of theirs where our lock goes.
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return describeErrno("cannot make private", folder, errno);
  return {};
}

}  // namespace

std::filesystem::path InstanceLock::DefaultPath() {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (runtimeDir != nullptr && runtimeDir[0] == '/') {
    return std::filesystem::path(runtimeDir) / "auralith.lock";
  }
  return PrivatePath();
}

std::filesystem::path InstanceLock::PrivatePath() {
  std::filesystem::path cache;
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (cacheHome != nullptr && cacheHome[0] == '/') {
    cache = cacheHome;
  } else if (home != nullptr && home[0] == '/') {
    cache = std::filesystem::path(home) / ".cache";
  } else if (const passwd* user = ::getpwuid(geteuid()); user != nullptr && user->pw_dir != nullptr) {
    cache = std::filesystem::path(user->pw_dir) / ".cache";
  }
  return cache / "auralith" / "instance.lock";
}

std::unique_ptr<InstanceLock> InstanceLock::TakeForThisUser(std::string& why) {
  why.clear();
  const std::filesystem::path usual = DefaultPath();
  const std::filesystem::path own = PrivatePath();
  std::unique_ptr<InstanceLock> lock;
  if (usual != own) {
    lock = std::make_unique<InstanceLock>(usual);
    if (lock->state() != State::Unavailable) return lock;
    why = lock->failure();
  }
  const std::string folder = own.is_absolute() ? PreparePrivateFolder(own.parent_path()) : "no home folder";
  if (folder.empty()) {
    lock = std::make_unique<InstanceLock>(own);
    if (lock->state() != State::Unavailable) return lock;
    why += (why.empty() ? "" : "; ") + lock->failure();
  } else {
    why += (why.empty() ? "" : "; ") + folder;
    // Not taken in a folder that is not ours alone: an empty path is never a lock.
    if (!lock) lock = std::make_unique<InstanceLock>(std::filesystem::path());
  }
  return lock;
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
