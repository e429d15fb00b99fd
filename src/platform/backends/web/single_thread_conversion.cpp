// The conversion pool of a build without threads: every band runs on the
// caller, so the pool is exactly one band wide and conversions never split.
#include "platform/conversion_pool.h"

namespace auralith::platform {

ConversionPool& ConversionPool::shared() {
  static ConversionPool pool(0);
  return pool;
}

ConversionPool::ConversionPool(int helpers) : state_(nullptr), helpers_(helpers) {}

void ConversionPool::run(int bands, const std::function<void(int)>& band) {
  for (int i = 0; i < bands && i < width(); ++i) band(i);
}

}  // namespace auralith::platform
