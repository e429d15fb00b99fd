#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/test_system.h"

namespace auralith::test_support {

std::filesystem::path MakeTempFolder(const std::string& prefix) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // CreateDirectory fails on a name already taken, so a new one is ours alone.
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path candidate =
        base / (prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount() + attempt));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

void SetEnvironment(const char* name, const char* value) {
  // _putenv_s keeps the C runtime's copy (which getenv reads) in step with the system's.
  _putenv_s(name, value != nullptr ? value : "");
}

}  // namespace auralith::test_support
