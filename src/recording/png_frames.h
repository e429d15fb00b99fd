// Numbered PNG pictures of a run in one folder, one per sample: 000000.png,
// 000001.png, ... Pictures are compressed on a pool of threads while the run
// goes on; the names follow the sample order whatever finishes first.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "platform/colour_table.h"
#include "platform/surface.h"
#include "recording/work_pool.h"

namespace auralith::recording {

class PngFrames {
 public:
  // Makes `folder` if it is missing. `threads` as for GifRecorder.
  PngFrames(const std::filesystem::path& folder, int threads = -1);
  void addFrame(const platform::IndexedSurface& cells, const platform::ColourTable& colours);
  // Waits for every picture; false when one could not be written.
  bool finish();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::int64_t framesAdded() const { return frames_; }

  static std::string FrameName(std::int64_t k);

 private:
  void collectFront();
  std::filesystem::path folder_;
  std::int64_t frames_ = 0;
  std::deque<std::future<std::string>> pending_;  // each: empty, or why it failed
  std::size_t maxPending_;
  std::unique_ptr<WorkPool> pool_;
  std::string error_;
};

}  // namespace auralith::recording
