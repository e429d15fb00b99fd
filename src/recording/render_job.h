// One headless run of the saver as the recorder makes it: which module with
// which metals and speed, the screen size, how long, and the time of day the
// random generator is seeded from.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/backends/headless/headless_backend.h"

namespace auralith::recording {

struct RenderJob {
  int module = 3;
  int metals = 7;
  int speed = 2;
  int width = 640;
  int height = 480;
  double seconds = 10;
  double seed = 0;

  std::int64_t stopMicros() const { return static_cast<std::int64_t>(seconds * 1e6); }
  platform::HeadlessBackend::Options backendOptions() const;
};

// Writes the job's module, metals and speed into CONTROL.INI in `folder`,
// where the run will find them; false when the file cannot be written.
bool WriteRenderSettings(const RenderJob& job, const std::filesystem::path& folder);

}  // namespace auralith::recording
