// A fresh temporary folder per test (made when the test is), and whole-file helpers, for tests that go
// through real INI files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "support/test_system.h"

namespace auralith::test_support {

class TempDirTest : public ::testing::Test {
 protected:
  const std::filesystem::path& root() const { return folder_.path(); }

  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
  }

  // A file that cannot be opened reads as an empty string, the same as an empty file.
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.string().c_str(), &info) != 0) return 0xFFFFFFFFu;
    return static_cast<unsigned>(info.st_mode & 07777);
  }

 private:
  testing::TempFolder folder_;
};

// Sets or unsets an environment variable for one scope, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    SetEnvironment(name, value);
  }
  ~ScopedEnv() { SetEnvironment(name_.c_str(), old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  // Empty means the variable was unset; a variable set to "" is kept as an empty string and
  // restored as such.
  std::optional<std::string> old_;
};

}  // namespace auralith::test_support
