#include "platform/profile/safe_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace auralith::platform::files {
namespace {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (it can report a late write error).
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool LockExclusive(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  const std::filesystem::path parent = target.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

std::filesystem::path HiddenSibling(const std::filesystem::path& target, std::string_view suffix) {
  std::string name = ".";
  name += target.filename().string();
  name += suffix;
  return target.parent_path() / name;
}

// Directory syncs are best effort: some file systems refuse them, and by now the
// new file is already in place.
void SyncFolder(const std::filesystem::path& folder) {
  UniqueFd fd(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// Writes `text` to the temporary file and renames it over `target`. The caller
// holds the lock, so the fixed temporary name cannot be in use by another writer;
// a leftover from a crash is simply replaced.
bool ReplaceFile(const std::filesystem::path& target, std::string_view text) {
  const std::filesystem::path temporary = TemporaryPathFor(target);
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
  UniqueFd fd(OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return false;

  // fchmod because the umask may have taken bits we want (never added any).
  bool ok = ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
  ok = fd.close() && ok;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

}  // namespace

ReadResult ReadRegularFile(const std::filesystem::path& path) {
  // Non-blocking so that opening a FIFO returns at once; regular files ignore it.
  UniqueFd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    return {(errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Failed, {}};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {ReadStatus::Failed, {}};

  ReadResult result{ReadStatus::Ok, {}};
  result.text.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {ReadStatus::Failed, {}};
    }
    if (got == 0) break;
    result.text.append(chunk, static_cast<std::size_t>(got));
  }
  return result;
}

bool EnsureDirectory(const std::filesystem::path& directory) {
  std::filesystem::path folder = directory;
  if (folder.filename().empty() && folder.has_parent_path() && folder != folder.root_path()) {
    folder = folder.parent_path();  // "a/b/" names the folder "a/b"
  }
  if (folder.empty()) return true;
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  if (errno == ENOENT && folder.has_parent_path() && folder.parent_path() != folder) {
    if (!EnsureDirectory(folder.parent_path())) return false;
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
  }
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::filesystem::path LockPathFor(const std::filesystem::path& target) { return HiddenSibling(target, ".lock"); }

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
  return HiddenSibling(target, ".tmp");
}

bool EditFile(const std::filesystem::path& target, const std::function<std::string(std::string_view)>& edit) {
  // Held until `lock` closes, after the rename, so the whole read-modify-write is one step.
  UniqueFd lock(OpenRetrying(LockPathFor(target).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!lock.valid() || !LockExclusive(lock.get())) return false;

  const ReadResult current = ReadRegularFile(target);
  if (current.status == ReadStatus::Failed) return false;
  return ReplaceFile(target, edit(current.text));
}

}  // namespace auralith::platform::files
