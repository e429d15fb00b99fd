// Samples what the screen showed at fixed steps of virtual time: sample k, at
// k / fps seconds, is the screen as last presented at or before that moment.
// The display presents up to 60 times a second; only the presents a sample
// lands on are ever converted, so a recording at 20 fps costs a third of one
// that converted every refresh.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/colour_table.h"
#include "platform/surface.h"

namespace auralith::recording {

// What the screen last showed, kept by copying only the rows that changed.
class LastFrame {
 public:
  LastFrame(int width, int height) : cells_(width, height) {}
  void take(const platform::IndexedSurface& shown, const platform::ColourTable& colours);
  const platform::IndexedSurface& cells() const { return cells_; }
  const platform::ColourTable& colours() const { return colours_; }

 private:
  platform::IndexedSurface cells_;
  platform::ColourTable colours_;
};

class FrameSampler {
 public:
  using Sink = std::function<void(const platform::IndexedSurface&, const platform::ColourTable&)>;

  // `sampleCount` samples of a width x height screen, which is black until
  // its first present. `fps` is 1 or more.
  FrameSampler(int width, int height, int fps, std::int64_t sampleCount, Sink sink);

  // The number of samples in a run that stops at `stopMicros`: every k with
  // k / fps before the stop, and always the one at 0.
  static std::int64_t SamplesBefore(std::int64_t stopMicros, int fps);

  // A present at virtual time `micros` (never earlier than the one before).
  void onPresent(const platform::IndexedSurface& shown, const platform::ColourTable& colours, std::int64_t micros);
  // The run is over: the samples still due show its last frame.
  void finish();

  std::int64_t samplesDone() const { return next_; }
  std::int64_t sampleCount() const { return count_; }
  const LastFrame& lastFrame() const { return last_; }

 private:
  void emitBefore(std::int64_t micros);
  LastFrame last_;
  int fps_;
  std::int64_t count_;
  std::int64_t next_ = 0;
  Sink sink_;
};

}  // namespace auralith::recording
