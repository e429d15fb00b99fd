// What the profile needs to know about the system's file names and folders;
// one definition per system (profile_folder_posix.cpp, profile_folder_win32.cpp).
#pragma once

#include <string_view>

namespace auralith::platform::detail {

// Whether `name` holds anything that would make it name a file outside the
// folder it is joined to: '/' everywhere, and on Windows also '\' and ':'
// (a drive or a stream).
bool HasPathSeparator(std::string_view name);

}  // namespace auralith::platform::detail
