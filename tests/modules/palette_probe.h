// Looks at the palette at chosen points of a module run: an observer that keeps
// recording every call and also takes a snapshot of the working palette (and
// of the refresh count) whenever a predicate says so, plus a check of what one
// drift followed by one rotation did to it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

#include "support/module_rig.h"

namespace auralith::testing {

using PaletteEntries = std::array<platform::PaletteEntry, 256>;

struct PaletteSnapshot {
  PaletteEntries entries;
  std::uint64_t refreshes;
};

class SnapshotObserver final : public modules::DrawingObserver {
 public:
  SnapshotObserver(ModuleRig& rig, std::function<bool(const char* op)> when) : rig_(rig), when_(std::move(when)) {
    rig_.drawing.setObserver(this);
  }
  ~SnapshotObserver() override { rig_.drawing.setObserver(&rig_.recorder); }

  void call(const char* op, std::initializer_list<long long> args) override {
    rig_.recorder.call(op, args);
    if (when_(op))
      snapshots.push_back({rig_.palette.MetalPalette.entries, rig_.hp.platform.display().refreshCount()});
  }

  std::vector<PaletteSnapshot> snapshots;

 private:
  ModuleRig& rig_;
  std::function<bool(const char*)> when_;
};

struct ChannelsMoved {
  bool red = false, green = false, blue = false;
  friend bool operator==(const ChannelsMoved&, const ChannelsMoved&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const ChannelsMoved& m) {
  return os << "{red " << m.red << ", green " << m.green << ", blue " << m.blue << "}";
}

// `after` must be `before` with entries first..last drifted and then rotated
// up once: every other entry only moved one place, and on entries first..last a
// channel either stepped by exactly one everywhere or stayed everywhere.
inline ChannelsMoved DriftThenRotation(const PaletteEntries& before, const PaletteEntries& after, int first,
                                       int last) {
  EXPECT_EQ(after[0], before[254]) << "the old entry 254 comes round to 0";
  for (int e = 1; e <= 255; ++e) {
    if (e - 1 >= first && e - 1 <= last) continue;
    EXPECT_EQ(after[static_cast<std::size_t>(e)], before[static_cast<std::size_t>(e - 1)]) << "entry " << e;
  }
  ChannelsMoved moved;
  const auto channel = [&](std::uint8_t platform::PaletteEntry::*c, bool& flag) {
    int steps = 0;
    for (int e = first; e <= last; ++e) {
      const int d = after[static_cast<std::size_t>(e + 1)].*c - before[static_cast<std::size_t>(e)].*c;
      EXPECT_LE(std::abs(d), 1) << "entry " << e;
      steps += d != 0;
    }
    EXPECT_TRUE(steps == 0 || steps == last - first + 1) << "a channel moves on every entry or on none";
    flag = steps != 0;
  };
  channel(&platform::PaletteEntry::red, moved.red);
  channel(&platform::PaletteEntry::green, moved.green);
  channel(&platform::PaletteEntry::blue, moved.blue);
  return moved;
}

// A fraction that draws k from floor(r * n) + 1.
constexpr double DrawOf(int k, int n) { return (k - 0.5) / n; }

}  // namespace auralith::testing
