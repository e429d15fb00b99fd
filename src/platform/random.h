// The program's one random source: fractions in [0, 1) from a generator seeded
// once from the time of day. Deterministic for a given seed on every machine,
// so recordings and tests repeat exactly.
#pragma once

#include <cstdint>
#include <functional>

namespace auralith::platform {

class Random {
 public:
  Random() { seed(0.0); }
  // Seeds from seconds since midnight (with fraction).
  void seed(double secondsSinceMidnight);
  // A fresh fraction, uniform in [0, 1).
  double next() { return source_ ? source_() : generate(); }

  // Replaces the generator with a scripted source (tests that need exact draws).
  void setSource(std::function<double()> source) { source_ = std::move(source); }

 private:
  double generate();
  std::uint64_t state_ = 0;
  std::function<double()> source_;
};

}  // namespace auralith::platform
