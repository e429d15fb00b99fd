// A platform on the headless backend with its own temporary CONTROL.INI folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "support/temp_folder.h"

namespace auralith::testing {

struct HeadlessPlatform {
  explicit HeadlessPlatform(platform::HeadlessBackend::Options options = {})
      : backend(options), platform(backend, dir.path()) {}
  TempFolder dir;
  platform::HeadlessBackend backend;
  platform::Platform platform;
};

}  // namespace auralith::testing
