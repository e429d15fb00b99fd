// The program's one random source: fractions in [0, 1) from a generator seeded
// once from the time of day. Deterministic for a given seed on every machine,
// so recordings and tests repeat exactly.
#pragma once

#include <cstdint>

namespace auralith::platform {

class Random {
 public:
  Random() { seed(0.0); }
  // Seeds from seconds since midnight (with fraction).
  void seed(double secondsSinceMidnight);
  // A fresh fraction, uniform in [0, 1).
  double next();

 private:
  std::uint64_t state_ = 0;
};

}  // namespace auralith::platform
