#include "recording/frame_sampler.h"

#include <algorithm>

namespace auralith::recording {

void LastFrame::take(const platform::IndexedSurface& shown, const platform::ColourTable& colours) {
  colours_ = colours;
  if (cells_.width() != shown.width() || cells_.height() != shown.height()) {
    cells_.resize(shown.width(), shown.height());
    for (int y = 0; y < shown.height(); ++y) std::copy(shown.row(y), shown.row(y) + shown.width(), cells_.row(y));
    return;
  }
  // The colours were stored before this return because a palette can change while no row is dirty.
  if (!shown.dirty()) return;
  for (int y = shown.dirtyTop(); y <= shown.dirtyBottom(); ++y)
    std::copy(shown.row(y), shown.row(y) + shown.width(), cells_.row(y));
}

FrameSampler::FrameSampler(int width, int height, int fps, std::int64_t sampleCount, Sink sink)
    : last_(width, height),
      fps_(std::max(1, fps)),
      count_(std::max<std::int64_t>(0, sampleCount)),
      sink_(std::move(sink)) {}

std::int64_t FrameSampler::SamplesBefore(std::int64_t stopMicros, int fps) {
  // k * 1e6 < stop * fps, counted in whole microseconds so no sample is lost to rounding.
  const std::int64_t scaled = std::max<std::int64_t>(0, stopMicros) * std::max(1, fps);
  // At 20 fps a stop at 1000000 gives 20 samples, 0 to 19; a stop at 1000001 gives 21, as sample
  // 20 now lies before it.
  return std::max<std::int64_t>(1, (scaled + 999999) / 1000000);
}

void FrameSampler::emitBefore(std::int64_t micros) {
  // Sample k lies before `micros` when k / fps < micros / 1e6.
  while (next_ < count_ && next_ * 1000000 < micros * fps_) {
    sink_(last_.cells(), last_.colours());
    ++next_;
  }
}

void FrameSampler::onPresent(const platform::IndexedSurface& shown, const platform::ColourTable& colours,
                             std::int64_t micros) {
  // This must precede take(), or earlier samples would show the new screen. A sample due exactly
  // at this time is held back and shows it.
  emitBefore(micros);
  last_.take(shown, colours);
}

void FrameSampler::finish() {
  while (next_ < count_) {
    sink_(last_.cells(), last_.colours());
    ++next_;
  }
}

}  // namespace auralith::recording
