// A folder of its own under the temporary directory, removed with everything
// in it at the end of the scope. Every test that needs a scratch folder (a
// CONTROL.INI, a lock file, an install prefix, a settings home) makes it here;
// how a unique folder is made is the system's (support/test_system.h).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/test_system.h"

namespace auralith::testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "auralith-test")
      : path_(test_support::MakeTempFolder(prefix + "-")) {
    if (path_.empty()) throw std::runtime_error("cannot make a temporary folder for " + prefix);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace auralith::testing
