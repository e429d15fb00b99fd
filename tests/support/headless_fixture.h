// A platform on the headless backend with its own temporary CONTROL.INI folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"

namespace auralith::testing {

// Owns a folder named with two random numbers, so that tests running side by side do not share
// settings.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("auralith-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct HeadlessPlatform {
  explicit HeadlessPlatform(platform::HeadlessBackend::Options options = {})
      : backend(options), platform(backend, dir.path()) {}
  // Declared first because the platform's constructor needs its path; it is also destroyed last.
  TempDir dir;
  platform::HeadlessBackend backend;
  platform::Platform platform;
};

}  // namespace auralith::testing
