// One running copy per user: an exclusive flock on a per-user lock file on
// POSIX systems, a named mutex of the session on Windows. The system drops
// either when the holding process dies, however it dies, so a crashed copy
// never blocks the next start and nothing stale needs cleaning up.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace auralith::platform {

class InstanceLock {
 public:
  enum class State {
    Acquired,       // this process holds the lock
    HeldElsewhere,  // another process holds it: another copy runs
    Unavailable,    // the lock file could not be used (see failure())
  };

  // Takes the lock at DefaultPath().
  InstanceLock();
  // Takes the lock at `path` (tests, or a caller with its own place).
  explicit InstanceLock(std::filesystem::path path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True while this process holds the lock.
  bool acquired() const { return state_ == State::Acquired; }
  // True when the lock is taken by another process. A lock file that cannot be
  // used at all (foreign owner, symlink, unwritable folder) is not taken to mean
  // another copy runs: then both acquired() and this are false.
  bool anotherCopyRuns() const { return state_ == State::HeldElsewhere; }
  State state() const { return state_; }
  // Why the lock is Unavailable; empty otherwise.
  const std::string& failure() const { return failure_; }
  const std::filesystem::path& path() const { return path_; }

  // $XDG_RUNTIME_DIR/auralith.lock when XDG_RUNTIME_DIR is set and absolute,
  // else PrivatePath(). On Windows the path only names the mutex
  // (%TEMP%\auralith.lock, in the session's own namespace).
  static std::filesystem::path DefaultPath();
  // A place only this user owns: instance.lock in a folder "auralith" of mode
  // 0700 under $XDG_CACHE_HOME (when absolute) or ~/.cache.
  static std::filesystem::path PrivatePath();

  // The lock at DefaultPath(), or at PrivatePath() when the usual place cannot
  // be used safely (a symlink, a foreign owner, no such folder): one copy per
  // user however the session is set up. Unavailable only when neither place
  // can be used; `why` then says what was wrong with each.
  static std::unique_ptr<InstanceLock> TakeForThisUser(std::string& why);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  void* mutex_ = nullptr;  // Windows: the named mutex's handle while held
  State state_ = State::Unavailable;
  std::string failure_;
};

}  // namespace auralith::platform
