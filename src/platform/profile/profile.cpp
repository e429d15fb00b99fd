#include "platform/profile/profile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/profile/ini_text.h"
#include "platform/profile/profile_folder.h"
#include "platform/profile/safe_file.h"
#include "platform/wipe.h"

namespace auralith::platform {
namespace {

bool IsBareFileName(std::string_view name) {
  return !name.empty() && name != "." && !detail::HasPathSeparator(name) &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// The unquoted value of the key, or nothing when the file, section or key is missing.
// Unreadable files read as missing: readers never fail, they fall back to the default.
std::optional<std::string> LookUp(const std::filesystem::path& file, std::string_view section,
                                  std::string_view key) {
  if (file.empty()) return std::nullopt;
  const files::ReadResult read = files::ReadRegularFile(file);
  if (read.status != files::ReadStatus::Ok) return std::nullopt;
  const std::optional<std::string_view> value = ini::FindValue(read.text, section, key);
  if (!value) return std::nullopt;
  // Copied because the view points into `read.text`, which dies on return.
  return std::string(ini::Unquote(*value));
}

std::string_view CleanDefault(std::string_view defaultValue) {
  return ini::TrimRight(defaultValue.substr(0, defaultValue.find('\0')));
}

}  // namespace

Profile::Profile(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path Profile::pathOf(std::string_view fileName) const {
  if (!IsBareFileName(fileName)) return {};
  return directory_ / std::filesystem::path(fileName);
}

int Profile::GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                                  std::string_view fileName) const {
  const std::optional<std::string> value = LookUp(pathOf(fileName), section, key);
  // A key with an empty value counts as present and gives 0, not the default.
  return value ? ini::ParseInt(*value) : defaultValue;
}

int Profile::GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                     char* buffer, int size, std::string_view fileName) const {
  if (buffer == nullptr || size <= 0) return 0;
  const std::optional<std::string> value = LookUp(pathOf(fileName), section, key);
  const std::string_view text = value ? std::string_view(*value) : CleanDefault(defaultValue);
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

std::string Profile::GetPrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view defaultValue, std::string_view fileName) const {
  std::optional<std::string> value = LookUp(pathOf(fileName), section, key);
  return value ? std::move(*value) : std::string(CleanDefault(defaultValue));
}

bool Profile::RawValueSatisfies(std::string_view section, std::string_view key, std::string_view fileName,
                                const std::function<bool(std::string_view raw)>& check) const {
  const std::filesystem::path file = pathOf(fileName);
  if (file.empty()) return false;
  files::ReadResult read = files::ReadRegularFile(file);
  bool satisfied = false;
  if (read.status == files::ReadStatus::Ok) {
    const std::string_view text = read.text;
    const std::optional<std::string_view> raw = ini::FindValue(text, section, key);
    if (raw) {
      // The value is a view into the text: look at what the reader trimmed around it.
      const std::size_t begin = static_cast<std::size_t>(raw->data() - text.data());
      const std::size_t end = begin + raw->size();
      const bool rightAfterEquals = begin > 0 && text[begin - 1] == '=';
      const bool toLineEnd = end == text.size() || text[end] == '\r' || text[end] == '\n';
      satisfied = rightAfterEquals && toLineEnd && check(*raw);
    }
  }
  WipeString(read.text);  // the whole file, a secret's line with it
  return satisfied;
}

bool Profile::WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                                        std::string_view fileName) const {
  // Checked before touching the disk, so a refused name or value creates no folder.
  if (!ini::IsWritableSectionName(section) || !ini::IsWritableKeyName(key) || !ini::IsWritableValue(value)) {
    return false;
  }
  const std::filesystem::path file = pathOf(fileName);
  if (file.empty() || !files::EnsureDirectory(directory_)) return false;
  // EditFile calls this under its lock with the text just read, empty for a missing file, so a new
  // file starts with the section header.
  return files::EditFile(file, [&](std::string_view text) { return ini::SetValue(text, section, key, value); });
}

}  // namespace auralith::platform
