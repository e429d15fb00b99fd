// What tests need from the system that POSIX and Windows spell differently;
// one definition per system (test_system_posix.cpp, test_system_win32.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace auralith::test_support {

// A new, empty folder of this user's under the temporary folder, named
// `prefix` and a unique tail; an empty path when none could be made.
std::filesystem::path MakeTempFolder(const std::string& prefix);

// Sets the environment variable, or removes it when `value` is nullptr.
void SetEnvironment(const char* name, const char* value);

}  // namespace auralith::test_support
