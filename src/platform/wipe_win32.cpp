#include <windows.h>

#include "platform/wipe.h"

namespace auralith::platform {

// SecureZeroMemory writes through a volatile pointer, which no optimiser removes.
void WipeBytes(void* data, std::size_t size) noexcept { SecureZeroMemory(data, size); }

}  // namespace auralith::platform
