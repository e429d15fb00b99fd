#include "platform/random.h"

#include <cstring>

namespace auralith::platform {

void Random::seed(double secondsSinceMidnight) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof secondsSinceMidnight);
  std::memcpy(&bits, &secondsSinceMidnight, sizeof bits);
  state_ = bits ^ 0x9E3779B97F4A7C15ull;
}

double Random::generate() {
  // splitmix64: small, fast and fully specified, so a seed gives the same
  // sequence everywhere.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace auralith::platform
