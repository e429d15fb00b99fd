#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/profile/profile.h"
#include "platform/profile/profile_folder.h"

namespace auralith::platform {

namespace {

std::filesystem::path HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};  // no home at all: the folder ends up relative to the working directory
}

}  // namespace

namespace detail {

bool HasPathSeparator(std::string_view name) { return name.find('/') != std::string_view::npos; }

}  // namespace detail

std::filesystem::path Profile::DefaultDirectory() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && configHome[0] == '/') return std::filesystem::path(configHome) / "auralith";
  return HomeDirectory() / ".config" / "auralith";
}

}  // namespace auralith::platform
