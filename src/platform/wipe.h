// Overwriting secrets before their memory goes back to the allocator.
#pragma once

#include <cstddef>
#include <string>

namespace auralith::platform {

// Zeroes `size` bytes in a way the compiler may not drop as a dead store
// (a plain memset before a free legally may be). One definition per system.
void WipeBytes(void* data, std::size_t size) noexcept;

// Zeroes the string's whole buffer, its spare capacity included (erased
// characters linger there), then empties it.
inline void WipeString(std::string& s) noexcept {
  if (s.capacity() > 0) WipeBytes(s.data(), s.capacity());
  s.clear();
}

}  // namespace auralith::platform
