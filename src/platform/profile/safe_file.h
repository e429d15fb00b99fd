// Whole-file reads and crash-safe rewrites of small settings files.
//
// A rewrite holds an exclusive lock on a separate, stable lock file beside the
// target (the rename replaces the target's inode, so a lock on the target itself
// would not serialise anything), reads the current text, writes the new text to
// a temporary file in the same folder, syncs it, renames it over the target and
// syncs the folder. Readers need no lock: they see the old file or the new one.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace auralith::platform::files {

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string text;
};

// The whole file. Anything but a regular file (a folder, a pipe, a device) is
// Failed, so a stray FIFO can never block a reader.
ReadResult ReadRegularFile(const std::filesystem::path& path);

// Creates the folder and any missing parents with mode 0700; true when it exists.
bool EnsureDirectory(const std::filesystem::path& directory);

// The lock and temporary files that a rewrite of `target` uses, hidden beside it.
std::filesystem::path LockPathFor(const std::filesystem::path& target);
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

// Replaces `target` with `edit(current text)` (the current text is empty when the
// file is missing). The new file is mode 0600. Returns false, with the temporary
// file removed and the old file untouched, when the folder is missing, the old
// file cannot be read or any step of the rewrite fails.
bool EditFile(const std::filesystem::path& target, const std::function<std::string(std::string_view)>& edit);

}  // namespace auralith::platform::files
