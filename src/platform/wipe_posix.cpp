#include <string.h>  // explicit_bzero

#include "platform/wipe.h"

namespace auralith::platform {

void WipeBytes(void* data, std::size_t size) noexcept { explicit_bzero(data, size); }

}  // namespace auralith::platform
