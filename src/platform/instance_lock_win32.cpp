#include <windows.h>

#include <string>

#include "platform/instance_lock.h"

namespace auralith::platform {

namespace {

// "Local\" keeps the name within the user's session, as the per-user lock file
// does on POSIX systems. A mutex name may hold no further backslash.
std::wstring MutexNameFor(const std::filesystem::path& path) {
  std::wstring name = L"Local\\Auralith:" + path.wstring();
  for (std::size_t i = 6; i < name.size(); ++i) {
    if (name[i] == L'\\') name[i] = L'/';
  }
  return name;
}

std::string DescribeError(const char* what, const std::filesystem::path& path, DWORD error) {
  return std::string(what) + " " + path.string() + ": system error " + std::to_string(error);
}

}  // namespace

std::filesystem::path InstanceLock::DefaultPath() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "C:\\";
  return folder / "auralith.lock";
}

// The mutex lives in the session's namespace whatever the path, so there is
// no unsafe place to fall back from: the private path is the usual one.
std::filesystem::path InstanceLock::PrivatePath() { return DefaultPath(); }

std::unique_ptr<InstanceLock> InstanceLock::TakeForThisUser(std::string& why) {
  auto lock = std::make_unique<InstanceLock>(DefaultPath());
  why = lock->failure();
  return lock;
}

InstanceLock::InstanceLock() : InstanceLock(DefaultPath()) {}

InstanceLock::InstanceLock(std::filesystem::path path) : path_(std::move(path)) {
  // The mutex is never waited on: it exists while a copy holds its handle,
  // and the system closes that handle when the copy ends.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexNameFor(path_).c_str());
  const DWORD error = GetLastError();
  if (mutex == nullptr) {
    // A name taken by an object of another kind (or of another user in a
    // shared namespace) tells nothing about another copy.
    failure_ = DescribeError("cannot make the lock", path_, error);
    return;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    state_ = State::HeldElsewhere;
    return;
  }
  mutex_ = mutex;
  state_ = State::Acquired;
}

InstanceLock::~InstanceLock() {
  if (mutex_ != nullptr) CloseHandle(static_cast<HANDLE>(mutex_));
}

}  // namespace auralith::platform
