#include "recording/png_frames.h"

#include <cstdio>
#include <system_error>

#include "platform/backends/headless/headless_backend.h"

namespace auralith::recording {

PngFrames::PngFrames(const std::filesystem::path& folder, int threads) : folder_(folder) {
  const int workers = threads < 0 ? WorkPool::DefaultThreads() : threads;
  pool_ = std::make_unique<WorkPool>(workers);
  maxPending_ = 2 * static_cast<std::size_t>(workers) + 2;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec || !std::filesystem::is_directory(folder_)) {
    error_ = "cannot make the folder " + folder_.string() + (ec ? ": " + ec.message() : "");
  }
}

std::string PngFrames::FrameName(std::int64_t k) {
  char name[32];
  std::snprintf(name, sizeof name, "%06lld.png", static_cast<long long>(k));
  return name;
}

void PngFrames::addFrame(const platform::IndexedSurface& cells, const platform::ColourTable& colours) {
  if (!ok()) return;
  auto path = folder_ / FrameName(frames_++);
  // Captured by value, since a worker may run this after addFrame has returned.
  pending_.push_back(pool_->submit([path = std::move(path), cells, colours]() -> std::string {
    if (platform::HeadlessBackend::WritePng(path, cells, colours)) return {};
    return "cannot write " + path.string();
  }));
  while (ok() && pending_.size() > maxPending_) collectFront();
}

void PngFrames::collectFront() {
  std::string why = pending_.front().get();
  pending_.pop_front();
  if (!why.empty() && error_.empty()) error_ = std::move(why);
}

bool PngFrames::finish() {
  while (!pending_.empty()) collectFront();
  return ok();
}

}  // namespace auralith::recording
