#include <windows.h>
#include <shlobj.h>

#include "platform/profile/profile.h"
#include "platform/profile/profile_folder.h"

namespace auralith::platform {

namespace detail {

bool HasPathSeparator(std::string_view name) { return name.find_first_of("/\\:") != std::string_view::npos; }

}  // namespace detail

// %APPDATA%\Auralith: the roaming profile follows the user from machine to
// machine, as the settings of other screen savers do.
std::filesystem::path Profile::DefaultDirectory() {
  PWSTR known = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known)) && known != nullptr) {
    folder = known;
  }
  CoTaskMemFree(known);
  if (folder.empty()) {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", buffer, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH) folder = std::wstring(buffer, length);
  }
  return folder / "Auralith";
}

}  // namespace auralith::platform
