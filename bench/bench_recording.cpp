// Recording speed against real time, with baselines measured in the same run:
// 60 virtual seconds of Neutron Star at 640 x 480, recorded as a 20 fps GIF
// (sampling, colour tables, LZW coding and writing the file all included),
// against the same run recording nothing, and against real time itself.
//
// Each iteration times both runs back to back, alternating which goes first.
// Read the counters: gif_x_realtime is virtual seconds per real second while
// recording (the figure that matters: 20 or more), plain_x_realtime the same
// without a recording, gif/plain what recording costs on top of the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "app/run.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "recording/frame_sampler.h"
#include "recording/gif_recorder.h"
#include "recording/render_job.h"

namespace {

using namespace auralith;
using Clock = std::chrono::steady_clock;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("auralith-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One run of the saver as auralith-render makes it; records a GIF when `gif` is set.
double RunSeconds(const recording::RenderJob& job, const std::filesystem::path& folder, int fps,
                  const std::filesystem::path* gif, std::uintmax_t* gifBytes) {
  const auto start = Clock::now();
  if (!recording::WriteRenderSettings(job, folder)) throw std::runtime_error("cannot write CONTROL.INI");
  platform::HeadlessBackend backend(job.backendOptions());
  platform::Platform platform(backend, folder);
  std::unique_ptr<recording::GifRecorder> recorder;
  if (gif != nullptr) {
    recorder = std::make_unique<recording::GifRecorder>(*gif, job.width, job.height,
                                                        recording::GifRecorder::Options{fps, -1});
  }
  const std::int64_t samples = recorder ? recording::FrameSampler::SamplesBefore(job.stopMicros(), fps) : 0;
  recording::FrameSampler sampler(
      job.width, job.height, fps, samples,
      [&](const platform::IndexedSurface& cells, const platform::ColourTable& colours) {
        recorder->addFrame(cells, colours);
      });
  // The plain run keeps the last frame as the picture tool does.
  backend.setFrameObserver([&](const platform::IndexedSurface& s, const platform::ColourTable& c, std::int64_t t) {
    sampler.onPresent(s, c, t);
  });
  app::run(platform, "/s");
  sampler.finish();
  if (recorder) {
    if (!recorder->finish()) throw std::runtime_error(recorder->error());
    if (gifBytes != nullptr) *gifBytes = std::filesystem::file_size(*gif);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RecordNeutronStarGifVsPlainRun(benchmark::State& state) {
  recording::RenderJob job;
  job.module = 3;
  job.metals = 7;
  job.speed = 2;
  job.width = 640;
  job.height = 480;
  job.seconds = 60;
  job.seed = 0;
  const int fps = 20;
  ScratchFolder scratch;
  const std::filesystem::path gif = scratch.path() / "neutron-star.gif";

  double gifSeconds = 0, plainSeconds = 0;
  std::uintmax_t bytes = 0;
  bool gifFirst = true;
  for (auto _ : state) {
    double g = 0, p = 0;
    if (gifFirst) {
      g = RunSeconds(job, scratch.path(), fps, &gif, &bytes);
      p = RunSeconds(job, scratch.path(), fps, nullptr, nullptr);
    } else {
      p = RunSeconds(job, scratch.path(), fps, nullptr, nullptr);
      g = RunSeconds(job, scratch.path(), fps, &gif, &bytes);
    }
    gifFirst = !gifFirst;
    gifSeconds += g;
    plainSeconds += p;
    state.SetIterationTime(g);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["gif_s"] = gifSeconds / n;
  state.counters["plain_s"] = plainSeconds / n;
  state.counters["gif_x_realtime"] = job.seconds * n / gifSeconds;
  state.counters["plain_x_realtime"] = job.seconds * n / plainSeconds;
  state.counters["gif/plain"] = gifSeconds / plainSeconds;
  state.counters["gif_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["threads"] = recording::WorkPool::DefaultThreads();
  state.SetLabel("time=recording 60 virtual s; x_realtime >1 is faster than real time");
}
BENCHMARK(BM_RecordNeutronStarGifVsPlainRun)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
