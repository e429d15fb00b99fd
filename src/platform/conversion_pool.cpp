#include "platform/conversion_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace auralith::platform {

namespace {
constexpr int kMostThreads = 2;
}  // namespace

struct ConversionPool::State {
  std::mutex busy;  // held by the one caller the helpers serve
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable finished;
  std::uint64_t generation = 0;
  int bands = 0;
  int pending = 0;
  const std::function<void(int)>* band = nullptr;
};

ConversionPool& ConversionPool::shared() {
  static ConversionPool* pool = [] {
    // Each band streams its own share of memory: two halve a full screen's
    // time. Four cut it to about a third at 1920 x 1080, but the whole saver
    // used no less CPU with them (rather more, within the noise), and the
    // wall time two give is already well inside a refresh.
    // AURALITH_CONVERSION_THREADS (1..16) overrides, for measurements.
    const unsigned cores = std::thread::hardware_concurrency();
    int threads = std::clamp(static_cast<int>(cores), 1, kMostThreads);
    if (const char* asked = std::getenv("AURALITH_CONVERSION_THREADS")) {
      const int n = std::atoi(asked);
      if (n >= 1 && n <= 16) threads = n;
    }
    return new ConversionPool(threads - 1);
  }();
  return *pool;
}

ConversionPool::ConversionPool(int helpers) : state_(new State), helpers_(helpers) {
  for (int i = 0; i < helpers_; ++i) {
    std::thread([s = state_, mine = i + 1] {
      std::uint64_t seen = 0;
      for (;;) {
        std::unique_lock<std::mutex> hold(s->lock);
        s->wake.wait(hold, [&] { return s->generation != seen; });
        seen = s->generation;
        if (mine >= s->bands) continue;
        const std::function<void(int)>* band = s->band;
        hold.unlock();
        (*band)(mine);
        hold.lock();
        if (--s->pending == 0) s->finished.notify_one();
      }
    }).detach();
  }
}

void ConversionPool::run(int bands, const std::function<void(int)>& band) {
  bands = std::min(bands, width());
  std::unique_lock<std::mutex> serve(state_->busy, std::try_to_lock);
  if (bands <= 1 || !serve.owns_lock()) {
    for (int i = 0; i < bands; ++i) band(i);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->band = &band;
    state_->bands = bands;
    state_->pending = bands - 1;
    ++state_->generation;
  }
  state_->wake.notify_all();
  band(0);
  std::unique_lock<std::mutex> hold(state_->lock);
  state_->finished.wait(hold, [&] { return state_->pending == 0; });
}

}  // namespace auralith::platform
