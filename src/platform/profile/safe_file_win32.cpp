// The same crash-safe rewrite as on POSIX systems, in Windows' terms: the lock
// is LockFileEx on the stable lock file, the new text is written through the
// cache and flushed, and MoveFileEx replaces the old file in one step (with
// MOVEFILE_WRITE_THROUGH it returns only once the rename is on the disk).
#include <windows.h>

#include <utility>

#include "platform/profile/safe_file.h"

namespace auralith::platform::files {
namespace {

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() {
    if (valid()) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // Closes now and reports whether the close succeeded.
  bool close() { return CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE h_;
};

std::filesystem::path HiddenSibling(const std::filesystem::path& target, std::string_view suffix) {
  std::string name = ".";
  name += target.filename().string();
  name += suffix;
  return target.parent_path() / name;
}

bool WriteAll(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD chunk = text.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(text.size());
    DWORD written = 0;
    if (!WriteFile(file, text.data(), chunk, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool ReplaceFile(const std::filesystem::path& target, std::string_view text) {
  const std::filesystem::path temporary = TemporaryPathFor(target);
  if (!DeleteFileW(temporary.c_str()) && !IsMissingError(GetLastError())) return false;
  // Not shared while being written; the folder's permissions (the user's own
  // profile) keep the password from other users, as mode 0600 does elsewhere.
  UniqueHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
  if (!file.valid()) return false;
  bool ok = WriteAll(file.get(), text) && FlushFileBuffers(file.get()) != 0;
  ok = file.close() && ok;
  if (ok) {
    ok = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

}  // namespace

ReadResult ReadRegularFile(const std::filesystem::path& path) {
  // Shared for reading and writing so that an open reader never stops a writer;
  // the rewrite replaces the file by name, so a reader sees old or new, whole.
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    // A folder of that name cannot be opened this way: it is no settings file.
    return {IsMissingError(error) ? ReadStatus::Missing : ReadStatus::Failed, {}};
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return {ReadStatus::Failed, {}};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {ReadStatus::Failed, {}};
  }
  ReadResult result{ReadStatus::Ok, {}};
  char chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) return {ReadStatus::Failed, {}};
    if (got == 0) break;
    result.text.append(chunk, got);
  }
  return result;
}

bool EnsureDirectory(const std::filesystem::path& directory) {
  std::filesystem::path folder = directory;
  if (folder.filename().empty() && folder.has_parent_path() && folder != folder.root_path()) {
    folder = folder.parent_path();  // "a\b\" names the folder "a\b"
  }
  if (folder.empty() || folder == folder.root_path()) return true;
  if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
  DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND && folder.has_parent_path() && folder.parent_path() != folder) {
    if (!EnsureDirectory(folder.parent_path())) return false;
    if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::filesystem::path LockPathFor(const std::filesystem::path& target) { return HiddenSibling(target, ".lock"); }

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
  return HiddenSibling(target, ".tmp");
}

bool EditFile(const std::filesystem::path& target, const std::function<std::string(std::string_view)>& edit) {
  UniqueHandle lock(CreateFileW(LockPathFor(target).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN,
                                nullptr));
  if (!lock.valid()) return false;
  OVERLAPPED whole{};
  // Held until `lock` closes, after the replace, so the read-modify-write is one step.
  if (!LockFileEx(lock.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return false;

  const ReadResult current = ReadRegularFile(target);
  if (current.status == ReadStatus::Failed) return false;
  return ReplaceFile(target, edit(current.text));
}

}  // namespace auralith::platform::files
